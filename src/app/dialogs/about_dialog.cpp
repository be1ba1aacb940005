/*
 * Lays out the About box from a template, then fills in the texts that are known only at run time.
 * The strings come from aboutTitle and aboutInfo; the icon is a tool button, so that it can be
 * clicked. Nothing is edited, so the outcome of the dialog is ignored.
 */
#include "about_dialog.h"

#include "about_box.h"
#include "app_paths.h"
#include "dialog_builder.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>

namespace {

using namespace about_dialog;

const DialogTemplate kTemplate{
    "About Scope",
    208,
    156,
    {
        {kIcon, TemplateKind::Icon, {10, 10, 34, 34}},
        {kNoControlId, TemplateKind::Label, {44, 17, 198, 27}},
        {kNoControlId, TemplateKind::Label, {10, 44, 60, 53}, "Info"},
        {kInfo, TemplateKind::MultiLineEdit, {10, 55, 198, 128}},
        {kIdOk, TemplateKind::Button, {76, 134, 131, 148}, "OK", 0, true, true},
    }};

} // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    // The title line has no id; it is the first label of the template.
    findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)
        ->setText(QString::fromStdString(aboutTitle()));
    auto* info = controls.get<QPlainTextEdit>(kInfo);
    info->setReadOnly(true);
    // qVersion() reports the Qt library loaded at run time, which can differ from the one compiled
    // against.
    info->setPlainText(QString::fromStdString(aboutInfo(qVersion())));

    auto* icon = controls.get<QToolButton>(kIcon);
    icon->setToolTip(tr("Open the README"));
    connect(icon, &QToolButton::clicked, this, [] {
        // The README is looked up at each click; when none is found the click does nothing.
        if (const std::optional<std::string> readme = findManual(theAppPaths))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*readme)));
    });
}

void runAboutDialog(QWidget* parent) {
    CAboutDialog dialog(parent);
    dialog.exec();
}
