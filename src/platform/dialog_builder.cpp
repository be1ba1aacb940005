/*
 * Turns tables of controls in dialog units into Qt widgets, for run-time forms and for fixed
 * templates. Both paths set the dialog font first, derive the pixel scale from that font's
 * metrics, fix the window size, then create one child widget per table entry and place it. A form
 * keeps its widgets in step with its rows, so that accepting it can copy the input back into those
 * records. A template instead returns a lookup from control id to widget, and its caller does the
 * rest.
 */
#include "dialog_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace {

// units * base / divisor, rounded half away from zero.
int scale(int units, int base, int divisor) {
    // Widened before multiplying so that the product cannot overflow int. With 5 units, base 6 and
    // divisor 4 it is 30, and (30 + 2) / 4 gives 8 for 7.5; -5 units give -8, because the negative
    // branch rounds the magnitude.
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor
                                         : -((-product + half) / divisor));
}

QLabel* addLabel(QWidget& parent, const QString& text) {
    auto* label = new QLabel(text, &parent);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered
    // instead of shown.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QLineEdit* addEdit(QWidget& parent, const QString& text, unsigned maxLength) {
    auto* edit = new QLineEdit(&parent);
    // 0 means no limit of the caller's own and leaves QLineEdit's default in place; passing it on
    // would make a field that holds nothing.
    if (maxLength > 0) edit->setMaxLength(static_cast<int>(maxLength));
    edit->setText(text);
    return edit;
}

// rect includes the opened list: the closed box gets the height of an edit field and the list
// shows as many entries as fit in the rest.
QComboBox* addDropDown(QDialog& dialog, const DialogUnits& units, QRect& rect, bool editable) {
    auto* list = new QComboBox(&dialog);
    list->setEditable(editable);
    // Typed text is the control's value, never a new entry; nor is it completed to one.
    if (editable) {
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);
    }
    // Both heights are pixels. With an opened height of 100, a closed height of 24 and a 16-pixel
    // font, (100 - 24) / 16 shows 4 entries; a rectangle no taller than the closed box still shows
    // one.
    const int closed = units.y(kClosedDropDownHeight);
    const int itemHeight = std::max(1, QFontMetrics(dialog.font()).height());
    list->setMaxVisibleItems(std::max(1, (rect.height() - closed) / itemHeight));
    // The caller's rectangle is changed here, so it must be applied to the widget only after this
    // call.
    rect.setHeight(closed);
    return list;
}

// The widget class chosen for each kind must match the cast in readControl, which relies on the
// kind alone.
QWidget* addFormControl(QDialog& dialog, const DialogUnits& units, const FormControl& control) {
    QWidget* widget = nullptr;
    QRect rect = units.rect(control.rect);
    switch (control.kind) {
    case ControlKind::Label:
        widget = addLabel(dialog, latin1Text(control.text));
        break;
    case ControlKind::NumberEdit: {
        QLineEdit* edit = addEdit(dialog, latin1Text(control.text), 0);
        // The pattern also matches an empty field, so the text read back can be empty. The edit
        // owns the validator.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        widget = edit;
        break;
    }
    case ControlKind::PlainEdit:
        widget = addEdit(dialog, latin1Text(control.text), 0);
        break;
    case ControlKind::TextEdit:
        widget = addEdit(dialog, latin1Text(control.text), control.maxLength);
        break;
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(&dialog);
        box->setChecked(control.checked);
        widget = box;
        break;
    }
    case ControlKind::DropDown: {
        QComboBox* list = addDropDown(dialog, units, rect, false);
        for (const std::string& item : control.items) list->addItem(latin1Text(item));
        // The index is set explicitly because adding the first entry to an empty combo box selects
        // it. An index past the end, such as 3 with three entries, becomes -1, which selects
        // nothing.
        list->setCurrentIndex(control.selected < list->count() ? control.selected : -1);
        widget = list;
        break;
    }
    }
    widget->setGeometry(rect);
    return widget;
}

// Copies only what the user can change: a label is left alone, a number stays text, and a
// drop-down with nothing chosen yields -1.
void readControl(const QWidget* widget, FormControl& control) {
    switch (control.kind) {
    case ControlKind::Label:
        break;
    case ControlKind::NumberEdit:
    case ControlKind::PlainEdit:
    case ControlKind::TextEdit:
        control.text = latin1Bytes(static_cast<const QLineEdit*>(widget)->text());
        break;
    case ControlKind::CheckBox:
        control.checked = static_cast<const QCheckBox*>(widget)->isChecked();
        break;
    case ControlKind::DropDown:
        control.selected = static_cast<const QComboBox*>(widget)->currentIndex();
        break;
    }
}

QPushButton* addButton(QDialog& dialog, int id, const QString& text, bool isDefault) {
    auto* button = new QPushButton(text, &dialog);
    button->setDefault(isDefault);
    // QDialog::accept is virtual, so in a FormDialog this click runs its override and the input is
    // read back. Buttons with other ids get no connection here; the dialog's owner has to make it.
    if (id == kIdOk) QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (id == kIdCancel) QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::reject);
    return button;
}

void prepare(QDialog& dialog, const QString& caption, const DialogUnits& units, int width,
             int height) {
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(units.size(width, height));
}

} // namespace

QString latin1Text(const std::string& bytes) {
    // The length is passed explicitly, so a zero byte inside the text does not end it.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string latin1Bytes(const QString& text) {
    return text.toLatin1().toStdString();
}

int DialogUnits::x(int units) const {
    return scale(units, baseX, 4);
}
int DialogUnits::y(int units) const {
    return scale(units, baseY, 8);
}

QRect DialogUnits::rect(const DialogRect& r) const {
    // Width and height are differences of scaled edges, so controls that share an edge in units
    // also meet in pixels. With baseX 6, edges 1 and 4 land on 2 and 6, a width of 4, whereas
    // scaling the width 3 directly would give 5.
    return {x(r.left), y(r.top), x(r.right) - x(r.left), y(r.bottom) - y(r.top)};
}

QSize DialogUnits::size(int width, int height) const {
    return {x(width), y(height)};
}

int averageCharWidth(int alphabetWidth) {
    return (alphabetWidth / 26 + 1) / 2;
}

QFont dialogFont() {
    // A copy, so the size set below does not alter the application's own font.
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

DialogUnits dialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {averageCharWidth(alphabet), metrics.height()};
}

FormGeometry formGeometry(const std::vector<FormRow>& rows) {
    int right = 0;
    int bottom = 0;
    for (const FormRow& row : rows) {
        for (const FormControl& control : row.controls) {
            const DialogRect& r = control.rect;
            right = std::max(right, r.right);
            // Only the closed height counts, so the space reserved for an opened list does not
            // make the form taller.
            bottom = std::max(bottom, control.kind == ControlKind::DropDown
                                          ? r.top + kClosedDropDownHeight
                                          : r.bottom);
        }
    }
    const int width = std::max(kFormMinWidth, right + kFormMargin);
    const int top = bottom + kFormMargin;
    // Centres the pair, which spans pitch plus one button width. A form without controls is 140
    // wide, so left is (140 - 65 - 55) / 2 = 10: OK covers 10 to 65, Cancel 75 to 130, and the
    // height is 5 + 14 + 5 = 24.
    const int left = (width - kFormButtonPitch - kFormButtonWidth) / 2;
    const auto button = [&](int x) {
        return DialogRect{x, top, x + kFormButtonWidth, top + kFormButtonHeight};
    };
    return {width, top + kFormButtonHeight + kFormMargin, button(left),
            button(left + kFormButtonPitch)};
}

FormDialog::FormDialog(QWidget* parent, const QString& caption, std::vector<FormRow> rows)
    : QDialog(parent), rows_(std::move(rows)) {
    // Must come before the units are measured and the controls added: both the scale and the
    // drop-downs' entry height are taken from the dialog's font.
    setFont(dialogFont());
    const DialogUnits units = dialogUnits(font());
    // Reads the member rows_, since the parameter has already been moved from.
    const FormGeometry geometry = formGeometry(rows_);
    prepare(*this, caption, units, geometry.width, geometry.height);
    for (const FormRow& row : rows_) {
        // One inner vector per row, even for an empty row, keeps widgets_ indexed exactly like
        // rows_. The pointers do not own the widgets; the dialog does, as their parent.
        std::vector<QWidget*>& widgets = widgets_.emplace_back();
        for (const FormControl& control : row.controls)
            widgets.push_back(addFormControl(*this, units, control));
    }
    addButton(*this, kIdOk, tr("OK"), true)->setGeometry(units.rect(geometry.ok));
    addButton(*this, kIdCancel, tr("Cancel"), false)->setGeometry(units.rect(geometry.cancel));
}

void FormDialog::readBack() {
    for (std::size_t r = 0; r < rows_.size() && r < widgets_.size(); ++r) {
        std::vector<FormControl>& controls = rows_[r].controls;
        for (std::size_t c = 0; c < controls.size() && c < widgets_[r].size(); ++c)
            readControl(widgets_[r][c], controls[c]);
    }
}

void FormDialog::accept() {
    // Has to precede the base call, which ends exec() and lets runForm fetch the rows.
    readBack();
    QDialog::accept();
}

bool runForm(QWidget* parent, const QString& caption, std::vector<FormRow>& rows) {
    // The dialog works on its own copy of the rows, so cancelling leaves the caller's untouched.
    FormDialog dialog(parent, caption, rows);
    if (dialog.exec() != QDialog::Accepted) return false;
    rows = dialog.rows();
    return true;
}

DialogControls buildTemplate(QDialog& dialog, const DialogTemplate& layout) {
    dialog.setFont(dialogFont());
    const DialogUnits units = dialogUnits(dialog.font());
    prepare(dialog, QString::fromLatin1(layout.caption), units, layout.width, layout.height);
    DialogControls controls;
    for (const TemplateControl& control : layout.controls) {
        const QString text = QString::fromLatin1(control.text);
        // Not const, because addDropDown shortens it to the closed height before it is applied
        // below the switch.
        QRect rect = units.rect(control.rect);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case TemplateKind::Label:
            widget = addLabel(dialog, text);
            break;
        case TemplateKind::Edit:
            widget = addEdit(dialog, text, control.maxLength);
            break;
        case TemplateKind::ReadOnlyEdit: {
            QLineEdit* edit = addEdit(dialog, text, 0);
            edit->setReadOnly(true);
            widget = edit;
            break;
        }
        case TemplateKind::CheckBox:
            widget = new QCheckBox(text, &dialog);
            break;
        case TemplateKind::ListBox: {
            auto* list = new QListWidget(&dialog);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            widget = list;
            break;
        }
        case TemplateKind::Button:
            widget = addButton(dialog, control.id, text, control.isDefault);
            break;
        case TemplateKind::DropDownList:
        case TemplateKind::DropDownBox:
            widget = addDropDown(dialog, units, rect, control.kind == TemplateKind::DropDownBox);
            break;
        case TemplateKind::LeftCheckBox: {
            auto* box = new QCheckBox(text, &dialog);
            // Mirroring the box puts its text to the left of the tick.
            box->setLayoutDirection(Qt::RightToLeft);
            widget = box;
            break;
        }
        case TemplateKind::MultiLineEdit: {
            auto* edit = new QPlainTextEdit(text, &dialog);
            // Tab moves on to the next control, as in the single-line fields, instead of being
            // typed into the text.
            edit->setTabChangesFocus(true);
            widget = edit;
            break;
        }
        case TemplateKind::Icon: {
            auto* icon = new QToolButton(&dialog);
            // Small artwork is enlarged to fill the control, as an icon of the system size would.
            const QSize size = rect.size() - QSize(4, 4);
            const QPixmap picture = QApplication::windowIcon().pixmap(size);
            // The pixmap can come back smaller than requested but not larger. A 32 by 32 picture
            // for a 56 by 36 area is scaled to 36 by 36, keeping its proportions; a null picture
            // has nothing to scale, so the icon is used as it is.
            icon->setIcon(picture.isNull() || picture.size() == size
                              ? QApplication::windowIcon()
                              : QIcon(picture.scaled(size, Qt::KeepAspectRatio)));
            icon->setIconSize(size);
            icon->setAutoRaise(true);
            icon->setFocusPolicy(Qt::NoFocus);
            icon->setCursor(Qt::PointingHandCursor);
            widget = icon;
            break;
        }
        case TemplateKind::RadioButton: {
            auto* radio = new QRadioButton(text, &dialog);
            // Qt otherwise makes radio buttons with the same parent exclusive, and checking one
            // would clear the others.
            radio->setAutoExclusive(false);
            widget = radio;
            break;
        }
        case TemplateKind::SunkenPanel: {
            auto* panel = new QLabel(&dialog);
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            widget = panel;
            break;
        }
        }
        widget->setGeometry(rect);
        widget->setEnabled(control.enabled);
        // Controls without an id are still created and placed but cannot be looked up. Ids should
        // be unique within a template, since a repeated one replaces the earlier entry.
        if (control.id != kNoControlId) {
            widget->setObjectName(QString::number(control.id));
            controls.add(control.id, widget);
        }
    }
    return controls;
}
