/*
 * Checks dialog layout and behaviour, from the scaling of dialog units up to complete windows. The
 * first tests are plain arithmetic on fixed numbers; the later ones build real dialogs and compute
 * the expected pixels from the dialog's own font, so they do not depend on the font the platform
 * supplies. A form gives its input back through its rows, and only after OK; a template's controls
 * are found by id and widget type. Modal runs need closeModal called first, because runForm
 * returns only when its dialog has closed.
 */
#include "dialog_builder.h"

#include "dialog_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Halves move away from zero: 3 units give 3 * 6 / 4 = 4.5 and so 5, while -3 gives -4.5 and so
// -5. Plain integer division would cut these to 4 and -4.
TEST(DialogUnitsTest, ScalesEachEdgeAndRoundsToNearest) {
    const DialogUnits units{6, 13};
    struct Case {
        int units;
        int x;
        int y;
    };
    // x = units * 6 / 4, y = units * 13 / 8, halves rounded up.
    const Case cases[] = {{0, 0, 0},    {1, 2, 2},    {3, 5, 5},       {4, 6, 7},   {6, 9, 10},
                          {12, 18, 20}, {18, 27, 29}, {140, 210, 228}, {-3, -5, -5}};
    for (const Case& c : cases) {
        EXPECT_EQ(units.x(c.units), c.x) << c.units;
        EXPECT_EQ(units.y(c.units), c.y) << c.units;
    }
    // Edges are scaled separately, so a rectangle's size is not its scaled size.
    EXPECT_EQ(units.rect({70, 6, 140, 18}), QRect(105, 10, 105, 19));
    EXPECT_EQ(units.rect({1, 1, 4, 4}), QRect(2, 2, 4, 5));
    // Width and height are scaled directly here: 157 * 6 / 4 = 235.5 becomes 236, and 82 * 13 / 8
    // = 133.25 becomes 133.
    EXPECT_EQ(units.size(157, 82), QSize(236, 133));
}

TEST(DialogUnitsTest, AverageWidthIsTheAlphabetOver52RoundedHalfUp) {
    // 286 / 52 is exactly 5.5 and becomes 6, while 285 falls just short and becomes 5. The pair 26
    // and 25 tests the same border between 1 and 0.
    const std::pair<int, int> cases[] = {{312, 6}, {311, 6}, {286, 6}, {285, 5},
                                         {0, 0},   {25, 0},  {26, 1}};
    for (auto [alphabet, average] : cases) EXPECT_EQ(averageCharWidth(alphabet), average);
}

TEST(DialogUnitsTest, DialogFontIsTheUiFontAtEightPoints) {
    const QFont font = dialogFont();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.family(), QApplication::font().family());
    const DialogUnits units = dialogUnits(font);
    // Pixel sizes vary with the installed font, so only the relation between the base units is
    // checked, not their values.
    EXPECT_GT(units.baseX, 0);
    EXPECT_GT(units.baseY, units.baseX);
}

TEST(FormGeometryTest, ButtonsBelowTheLowestControlCentredInAtLeast140Units) {
    struct Case {
        const char* what;
        std::vector<FormRow> rows;
        FormGeometry expected;
    };
    // Both buttons are 55 by 14 units with a gap of 10, so the pair spans 120. It starts 5 units
    // below the lowest control, with 5 more below it, and the form ends 5 units right of the
    // widest control but is never narrower than 140. For "edit to 140" that means width 140 + 5 =
    // 145, OK at (145 - 120) / 2 = 12.5 cut to 12, top 19 + 5 = 24 and height 38 + 5 = 43. In the
    // drop-down case the list starts at 26 and counts as 12 high, so the buttons start at 38 + 5 =
    // 43.
    const Case cases[] = {
        {"no rows", {}, {140, 24, {10, 5, 65, 19}, {75, 5, 130, 19}}},
        {"narrow row",
         {{{{ControlKind::Label, {10, 8, 60, 19}}}}},
         {140, 43, {10, 24, 65, 38}, {75, 24, 130, 38}}},
        {"edit to 140",
         {{{{ControlKind::Label, {10, 8, 60, 19}}, {ControlKind::NumberEdit, {70, 6, 140, 18}}}}},
         {145, 43, {12, 24, 67, 38}, {77, 24, 132, 38}}},
        {"wide row",
         {{{{ControlKind::NumberEdit, {70, 6, 140, 18}}, {ControlKind::Label, {145, 8, 156, 19}}}}},
         {161, 43, {20, 24, 75, 38}, {85, 24, 140, 38}}},
        // A drop-down counts by its closed height, not by its opened list.
        {"drop-down last",
         {{{{ControlKind::Label, {10, 8, 60, 19}}}},
          {{{ControlKind::DropDown, {70, 26, 153, 75}}}}},
         {158, 62, {19, 43, 74, 57}, {84, 43, 139, 57}}},
    };
    for (const Case& c : cases) {
        const FormGeometry g = formGeometry(c.rows);
        EXPECT_EQ(g.width, c.expected.width) << c.what;
        EXPECT_EQ(g.height, c.expected.height) << c.what;
        EXPECT_EQ(g.ok, c.expected.ok) << c.what;
        EXPECT_EQ(g.cancel, c.expected.cancel) << c.what;
    }
}

std::vector<FormRow> sampleRows() {
    // The tests below address these controls by position: the number is rows[0].controls[1], after
    // its label, and the text, check box and list are the first controls of rows 1, 2 and 3. The
    // text holds é as the single byte E9, not as UTF-8, so each test that uses it also covers the
    // conversion to and from QString. The start values differ from the defaults, so a control that
    // ignored its row would be noticed.
    FormControl digits{ControlKind::NumberEdit, {70, 6, 140, 18}, "12"};
    FormControl text{ControlKind::TextEdit, {70, 26, 140, 38}, "caf\xE9"};
    text.maxLength = 6;
    FormControl box{ControlKind::CheckBox, {70, 46, 82, 58}};
    box.checked = true;
    FormControl list{ControlKind::DropDown, {70, 66, 153, 115}};
    list.items = {"one", "two", "three"};
    list.selected = 1;
    return {{{{ControlKind::Label, {10, 8, 60, 19}, "Rate"}, digits}}, {{text}}, {{box}}, {{list}}};
}

TEST(FormDialogTest, PlacesControlsInDialogUnitsOfItsFont) {
    FormDialog dialog(nullptr, "Form", sampleRows());
    EXPECT_EQ(dialog.windowTitle(), "Form");
    EXPECT_EQ(dialog.font().pointSize(), 8);
    // Expected rectangles come from the dialog's font and its own rows, which ties the window to
    // the same scaling and geometry functions that are tested above with fixed numbers.
    const DialogUnits units = dialogUnits(dialog.font());
    const FormGeometry geometry = formGeometry(dialog.rows());
    EXPECT_EQ(dialog.size(), units.size(geometry.width, geometry.height));

    const QList<QLabel*> labels = directChildren<QLabel>(dialog);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Rate");
    EXPECT_EQ(labels[0]->geometry(), units.rect({10, 8, 60, 19}));

    const QList<QLineEdit*> edits = directChildren<QLineEdit>(dialog);
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0]->geometry(), units.rect({70, 6, 140, 18}));
    EXPECT_EQ(edits[1]->geometry(), units.rect({70, 26, 140, 38}));
    EXPECT_EQ(edits[1]->text(), QString::fromUtf8("café"));

    const QList<QComboBox*> lists = directChildren<QComboBox>(dialog);
    ASSERT_EQ(lists.size(), 1);
    // The rectangle given for a drop-down reaches down to 115 to make room for the opened list.
    // The closed widget takes only its left, top and width from it; the height is the fixed closed
    // height.
    EXPECT_EQ(lists[0]->geometry(), QRect(units.x(70), units.y(66), units.x(153) - units.x(70),
                                          units.y(kClosedDropDownHeight)));
    EXPECT_EQ(lists[0]->count(), 3);
    EXPECT_EQ(lists[0]->currentText(), "two");

    QPushButton* ok = dialogButton(dialog, "OK");
    QPushButton* cancel = dialogButton(dialog, "Cancel");
    ASSERT_TRUE(ok && cancel);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(ok->geometry(), units.rect(geometry.ok));
    EXPECT_EQ(cancel->geometry(), units.rect(geometry.cancel));
}

TEST(FormDialogTest, OkWritesTheInputBackIntoTheRows) {
    FormDialog dialog(nullptr, "Form", sampleRows());
    dialog.show();
    const QList<QLineEdit*> edits = directChildren<QLineEdit>(dialog);
    ASSERT_EQ(edits.size(), 2);
    edits[0]->clear();
    QTest::keyClicks(edits[0], "4x5-6 7"); // digits only
    EXPECT_EQ(edits[0]->text(), "4567");
    // "café" already fills 4 of the 6 characters, so only "ab" is accepted. The limit counts
    // characters: in UTF-8 the é alone would take two bytes.
    QTest::keyClicks(edits[1], "abcd"); // at most 6 characters
    EXPECT_EQ(edits[1]->text(), QString::fromUtf8("caféab"));
    directChildren<QCheckBox>(dialog)[0]->click();
    directChildren<QComboBox>(dialog)[0]->setCurrentIndex(2);

    dialogButton(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<FormRow>& rows = dialog.rows();
    EXPECT_EQ(rows[0].controls[1].text, "4567");
    // The literal is split because a hex escape takes in all hex digits that follow; written in
    // one piece, "a" and "b" would become part of the escape.
    EXPECT_EQ(rows[1].controls[0].text, "caf\xE9"
                                        "ab");
    EXPECT_FALSE(rows[2].controls[0].checked);
    EXPECT_EQ(rows[3].controls[0].selected, 2);
}

// Closes the dialog that is running modally with OK or Cancel, once it has been shown.
void closeModal(bool ok, std::function<void(QWidget&)> check = {}) {
    // The zero timer fires only once an event loop runs, which here is the loop of the modal
    // dialog. It must therefore be set before the blocking call. The callback is captured by value
    // because closeModal has returned by the time it is used. A failed ASSERT leaves just this
    // lambda, not the test.
    QTimer::singleShot(0, [ok, check] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        if (check) check(*dialog);
        dialogButton(*dialog, ok ? "OK" : "Cancel")->click();
    });
}

TEST(FormDialogTest, RunFormWritesOnlyOnOkAndCentresOverTheParent) {
    QWidget parent;
    parent.setGeometry(100, 100, 900, 700);
    parent.show();
    std::vector<FormRow> rows = sampleRows();

    // The dialog is edited before Cancel, so the unchanged tick and "12" afterwards show that the
    // input was dropped, not merely that nothing was entered.
    closeModal(false, [](QWidget& dialog) {
        directChildren<QCheckBox>(dialog)[0]->click();
        directChildren<QLineEdit>(dialog)[0]->setText("99");
    });
    EXPECT_FALSE(runForm(&parent, "Form", rows));
    EXPECT_TRUE(rows[2].controls[0].checked);
    EXPECT_EQ(rows[0].controls[1].text, "12");

    QPoint centre;
    closeModal(true, [&centre](QWidget& dialog) {
        // The position has to be read while the dialog is still open. Integer centres of frames
        // with odd and even sizes can differ by a pixel in each direction, hence the tolerance of
        // 2 in the check below.
        centre = dialog.frameGeometry().center();
        directChildren<QCheckBox>(dialog)[0]->click();
    });
    EXPECT_TRUE(runForm(&parent, "Form", rows));
    EXPECT_FALSE(rows[2].controls[0].checked);
    EXPECT_LE((centre - parent.frameGeometry().center()).manhattanLength(), 2);
}

TEST(TemplateDialogTest, BuildsControlsByIdAtTheirRectangles) {
    // After the rectangle and text come the length limit, with 0 for fields that need none, the
    // enabled flag and the default-button flag. Edit 10 therefore holds at most 3 characters, and
    // check box 12 starts disabled. The label has no id of its own and cannot be looked up.
    const DialogTemplate layout{
        "Sample",
        150,
        90,
        {
            {kNoControlId, TemplateKind::Label, {5, 5, 40, 13}, "Name"},
            {10, TemplateKind::Edit, {45, 4, 140, 16}, "ab", 3},
            {11, TemplateKind::ReadOnlyEdit, {45, 20, 140, 32}, "7"},
            {12, TemplateKind::CheckBox, {5, 36, 70, 46}, "Off", 0, false},
            {13, TemplateKind::ListBox, {5, 50, 70, 85}},
            {14, TemplateKind::Button, {80, 36, 140, 50}, "Other"},
            {kIdOk, TemplateKind::Button, {80, 52, 140, 66}, "OK", 0, true, true},
            {kIdCancel, TemplateKind::Button, {80, 70, 140, 84}, "Cancel"},
        }};
    QDialog dialog;
    const DialogControls controls = buildTemplate(dialog, layout);
    dialog.show();
    const DialogUnits units = dialogUnits(dialog.font());
    EXPECT_EQ(dialog.font().pointSize(), 8);
    EXPECT_EQ(dialog.windowTitle(), "Sample");
    EXPECT_EQ(dialog.size(), units.size(150, 90));

    auto* edit = controls.get<QLineEdit>(10);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), "10");
    EXPECT_EQ(edit->geometry(), units.rect({45, 4, 140, 16}));
    QTest::keyClicks(edit, "cdef");
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_TRUE(controls.get<QLineEdit>(11)->isReadOnly());
    EXPECT_EQ(controls.get<QLineEdit>(11)->text(), "7");
    EXPECT_FALSE(controls.get<QCheckBox>(12)->isEnabled());
    EXPECT_EQ(controls.get<QCheckBox>(12)->text(), "Off");
    EXPECT_NE(controls.get<QListWidget>(13), nullptr);
    // A lookup yields null both for a control of another widget type and for an unknown id, so
    // callers can test the pointer before use.
    EXPECT_EQ(controls.get<QPushButton>(13), nullptr); // wrong type
    EXPECT_EQ(controls.get<QWidget>(99), nullptr);
    EXPECT_TRUE(controls.get<QPushButton>(kIdOk)->isDefault());

    controls.get<QPushButton>(14)->click(); // the dialog's own button does not close it
    EXPECT_TRUE(dialog.isVisible());
    controls.get<QPushButton>(kIdCancel)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel has hidden the dialog, so it is shown again to try OK on the same controls; the
    // result must change from Rejected to Accepted.
    dialog.show();
    controls.get<QPushButton>(kIdOk)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Qt makes radio buttons with the same parent exclusive by default: checking the second would
// clear the first, and the checked one could not be cleared by setChecked(false). The template has
// to switch that off for both checks to pass.
TEST(TemplateDialogTest, RadioButtonsStandAloneAndPanelsAreSunken) {
    const DialogTemplate layout{"Sample",
                                100,
                                60,
                                {
                                    {20, TemplateKind::RadioButton, {5, 5, 15, 15}},
                                    {21, TemplateKind::RadioButton, {20, 5, 30, 15}},
                                    {22, TemplateKind::SunkenPanel, {5, 20, 95, 55}},
                                }};
    QDialog dialog;
    const DialogControls controls = buildTemplate(dialog, layout);
    auto* first = controls.get<QRadioButton>(20);
    auto* second = controls.get<QRadioButton>(21);
    ASSERT_TRUE(first && second);
    // Neither clears the other, and the dialog can clear a checked one.
    first->setChecked(true);
    second->setChecked(true);
    EXPECT_TRUE(first->isChecked());
    first->setChecked(false);
    EXPECT_FALSE(first->isChecked());
    auto* panel = controls.get<QLabel>(22);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->geometry(), dialogUnits(dialog.font()).rect({5, 20, 95, 55}));
}

TEST(TemplateDialogTest, DropDownsMultiLineEditsLeftTextBoxesAndTheIcon) {
    const DialogTemplate layout{
        "Sample",
        150,
        120,
        {
            {30, TemplateKind::DropDownList, {5, 5, 70, 60}},
            {31, TemplateKind::DropDownBox, {75, 5, 140, 60}},
            {32, TemplateKind::LeftCheckBox, {5, 22, 70, 32}, "Left"},
            {33, TemplateKind::MultiLineEdit, {5, 36, 140, 80}, "a"},
            {34, TemplateKind::Icon, {5, 84, 25, 104}},
            {kIdOk, TemplateKind::Button, {80, 90, 140, 104}, "OK", 0, true, true},
        }};
    QDialog dialog;
    const DialogControls controls = buildTemplate(dialog, layout);
    dialog.show();
    const DialogUnits units = dialogUnits(dialog.font());
    auto* list = controls.get<QComboBox>(30);
    auto* box = controls.get<QComboBox>(31);
    ASSERT_TRUE(list && box);
    EXPECT_FALSE(list->isEditable());
    EXPECT_TRUE(box->isEditable());
    // Closed, a drop-down is as tall as an edit field; the rest of its rectangle is the list.
    EXPECT_EQ(list->geometry(),
              QRect(units.rect({5, 5, 70, 60}).topLeft(),
                    QSize(units.rect({5, 5, 70, 60}).width(), units.y(kClosedDropDownHeight))));
    EXPECT_EQ(controls.get<QCheckBox>(32)->layoutDirection(), Qt::RightToLeft);

    auto* edit = controls.get<QPlainTextEdit>(33);
    ASSERT_NE(edit, nullptr);
    edit->moveCursor(QTextCursor::End);
    // The edit has to consume Return itself; if the key reached the dialog, it would press the
    // default OK button and close the window.
    QTest::keyClick(edit, Qt::Key_Return); // a line break, not the default button
    QTest::keyClicks(edit, "b");
    EXPECT_EQ(edit->toPlainText(), "a\nb");
    EXPECT_TRUE(dialog.isVisible());

    auto* icon = controls.get<QToolButton>(34);
    ASSERT_NE(icon, nullptr);
    int clicks = 0;
    QObject::connect(icon, &QToolButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Without a focus policy, a click on the icon leaves the keyboard focus in the field being
    // edited.
    EXPECT_EQ(icon->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(dialog.isVisible());

    // Typed text stays as typed: it is not completed to an entry, and Enter adds no entry but
    // presses the default button.
    box->addItems({"Normal", "Add"});
    // Adding entries to an empty combo box selects the first one, so "Normal" has to be cleared
    // before typing. "A" is a prefix of "Add", which Qt's default completer would fill in, and by
    // default Return would also insert the typed text as a third entry.
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "A");
    EXPECT_EQ(box->currentText(), "A");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
