/*
 * Builds a stack of decoders in form_ and keeps the widgets a view of it: a push, pop or load goes
 * into form_ first, then refreshStack() rebuilds the stack line, the option fields and, last, the
 * candidate list. Option fields write their text straight back to form_ by layer and option index,
 * without a rebuild. accept() asks form_ for the stack's text and closes the dialog only when
 * there is one, so stack() stays empty until then.
 */
#include "protocol_dialog.h"

#include "report_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CProtocolDialog::CProtocolDialog(QWidget* parent, const QString& caption,
                                 std::vector<DecoderInfo> decoders, const std::string& stack,
                                 const std::vector<std::string>& recent)
    : QDialog(parent), form_(std::move(decoders)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    if (!recent.empty()) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Recent:"), this));
        recent_ = new QComboBox(this);
        for (const std::string& each : recent) recent_->addItem(QString::fromStdString(each));
        // No entry is preselected, so the box does not suggest that a recent stack is in use. The
        // activated signal comes from a choice by the user, the same entry chosen again included,
        // and not from this call.
        recent_->setCurrentIndex(-1);
        row->addWidget(recent_, 1);
        layout->addLayout(row);
        connect(recent_, &QComboBox::activated, this, [this](int index) {
            std::string error;
            if (form_.load(recent_->itemText(index).toStdString(), error))
                refreshStack();
            else
                ReportBox(box::IconWarning, "%s", error.c_str());
        });
    }
    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(QStringLiteral("Filter"));
    filter_->setClearButtonEnabled(true);
    layout->addWidget(filter_);
    candidates_ = new QListWidget(this);
    candidates_->setMinimumHeight(160);
    layout->addWidget(candidates_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    auto* remove = new QPushButton(QStringLiteral("&Remove Top"), this);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    stackLabel_ = new QLabel(this);
    layout->addWidget(stackLabel_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    options_ = new QWidget(scroll);
    optionsLayout_ = new QVBoxLayout(options_);
    scroll->setWidget(options_);
    scroll->setMinimumHeight(200);
    layout->addWidget(scroll, 1);
    auto* okCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(okCancel);
    resize(520, 640);

    filter_->installEventFilter(this);
    connect(filter_, &QLineEdit::textChanged, this, &CProtocolDialog::refreshCandidates);
    connect(candidates_, &QListWidget::itemDoubleClicked, this, &CProtocolDialog::addChosen);
    connect(add, &QPushButton::clicked, this, &CProtocolDialog::addChosen);
    connect(remove, &QPushButton::clicked, this, [this] {
        form_.pop();
        refreshStack();
    });
    connect(okCancel, &QDialogButtonBox::accepted, this, &CProtocolDialog::accept);
    connect(okCancel, &QDialogButtonBox::rejected, this, &CProtocolDialog::reject);

    // A stack the library does not take (a catalogue's typo, a decoder since removed) is said,
    // and the form starts empty.
    std::string error;
    if (!stack.empty() && !form_.load(stack, error))
        ReportBox(box::IconWarning, "%s", error.c_str());
    // Runs whether or not a stack was loaded: it also fills the candidate list, which nothing has
    // done yet.
    refreshStack();
    filter_->setFocus();
}

bool CProtocolDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addChosen();
            // Consumed, so that Enter does not go on to the dialog and press its default button.
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // A step past either end is dropped: Up from row 0 gives -1 and the row stays. With an
            // empty list the current row is -1, Down gives 0, and 0 < 0 fails. The key is consumed
            // either way.
            const int row = candidates_->currentRow() + (key == Qt::Key_Down ? 1 : -1);
            if (row >= 0 && row < candidates_->count()) candidates_->setCurrentRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CProtocolDialog::addChosen() {
    const QListWidgetItem* item = candidates_->currentItem();
    if (!item) return;
    // The index is copied out before the filter is cleared: clearing a non-empty filter fires
    // textChanged, and refreshCandidates() then deletes the item pointed to here.
    form_.push(static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong()));
    filter_->clear();
    refreshStack();
}

void CProtocolDialog::refreshCandidates() {
    candidates_->clear();
    for (std::size_t i : form_.candidates(filter_->text().toStdString())) {
        auto* item = new QListWidgetItem(QString::fromStdString(decoderTitle(form_.decoders()[i])),
                                         candidates_);
        // The filter makes row and decoder numbers differ, so each row carries its index in
        // form_.decoders(): when decoders 4 and 9 match, row 1 holds 9, and that is what
        // addChosen() pushes.
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
    }
    // The first match is made current, so typing a filter and pressing Enter adds it.
    if (candidates_->count() > 0) candidates_->setCurrentRow(0);
}

// The stack line and one group of option fields per decoder, bottom first.
void CProtocolDialog::refreshStack() {
    QStringList names;
    for (const ProtocolForm::Layer& layer : form_.layers())
        names << QString::fromStdString(form_.decoderOf(layer).id);
    stackLabel_->setText(names.isEmpty() ? QStringLiteral("Stack: (choose a decoder)")
                                         : QStringLiteral("Stack: ") + names.join(" > "));
    // takeAt() gives up the layout item but not its widget, so both are deleted. The closing
    // stretch has no widget, and deleting null does nothing. Deleting a group takes its fields and
    // their connections along, so no lambda with an old layer index is left.
    while (QLayoutItem* item = optionsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t l = 0; l < form_.layers().size(); ++l) {
        const ProtocolForm::Layer& layer = form_.layers()[l];
        const DecoderInfo& decoder = form_.decoderOf(layer);
        auto* group = new QGroupBox(QString::fromStdString(decoderTitle(decoder)), options_);
        auto* fields = new QFormLayout(group);
        if (decoder.options.empty())
            fields->addRow(new QLabel(QStringLiteral("No options"), group));
        for (std::size_t o = 0; o < decoder.options.size(); ++o) {
            const DecoderOptionInfo& option = decoder.options[o];
            const QString label =
                QString::fromStdString(option.description.empty() ? option.id : option.description);
            // layer.values runs parallel to decoder.options, so o picks the option and its value
            // in both.
            const QString value = QString::fromStdString(layer.values[o]);
            const QString tip =
                QString::fromStdString(option.id + ", default " + option.defaultValue);
            if (!option.values.empty()) {
                auto* choice = new QComboBox(group);
                for (const std::string& v : option.values)
                    choice->addItem(QString::fromStdString(v));
                choice->setCurrentText(value);
                choice->setToolTip(tip);
                choice->setObjectName(QString::fromStdString(decoder.id + ":" + option.id));
                // Connected after the value is set, so filling the box does not write to form_.
                // The captured indices stay right because pushing or popping a layer is followed
                // by a rebuild.
                connect(choice, &QComboBox::currentTextChanged, this,
                        [this, l, o](const QString& t) { form_.setValue(l, o, t.toStdString()); });
                fields->addRow(label, choice);
            } else {
                auto* edit = new QLineEdit(value, group);
                edit->setPlaceholderText(QString::fromStdString(option.defaultValue));
                edit->setToolTip(tip);
                edit->setObjectName(QString::fromStdString(decoder.id + ":" + option.id));
                connect(edit, &QLineEdit::textChanged, this,
                        [this, l, o](const QString& t) { form_.setValue(l, o, t.toStdString()); });
                fields->addRow(label, edit);
            }
        }
        optionsLayout_->addWidget(group);
    }
    optionsLayout_->addStretch();
    refreshCandidates();
}

void CProtocolDialog::accept() {
    std::string error;
    const std::optional<std::string> text = form_.stackText(error);
    // Without a text the reason is shown and the dialog stays open, with stack_ as it was.
    if (!text) {
        ReportBox(box::IconWarning, "%s", error.c_str());
        return;
    }
    stack_ = *text;
    QDialog::accept();
}
