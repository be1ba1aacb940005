/*
 * Shows a copy of the capture description in a plain text editor and, on OK, turns the editor's
 * text back into the stored form. Line ends are converted once on the way in and once on the way
 * out.
 */
#include "description_dialog.h"

#include "dialog_builder.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

using namespace description_dialog;

const DialogTemplate kTemplate{
    "Edit",
    237,
    116,
    {
        {kText, TemplateKind::MultiLineEdit, {7, 7, 230, 86}},
        {kIdOk, TemplateKind::Button, {50, 94, 105, 108}, "OK", 0, true, true},
        {kIdCancel, TemplateKind::Button, {132, 94, 187, 108}, "Cancel"},
    }};

} // namespace

CDescriptionDialog::CDescriptionDialog(QWidget* parent) : QDialog(parent) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    text_ = controls.get<QPlainTextEdit>(kText);
    // Long lines scroll sideways instead of wrapping, as the description was written.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setPlainText(latin1Text(editorLines(description_.text)));
}

void CDescriptionDialog::accept() {
    // The raw text keeps no-break spaces, which toPlainText() would turn into blanks.
    QString text = text_->document()->toRawText();
    // The raw text marks the end of a paragraph with U+2029 and a break within one with U+2028.
    // Neither exists in Latin-1, and descriptionLines() looks for LF only, so both must be
    // replaced before the conversion.
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    description_.text = descriptionLines(latin1Bytes(text));
    description_.store();
    QDialog::accept();
}

bool runDescriptionDialog(QWidget* parent) {
    CDescriptionDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
