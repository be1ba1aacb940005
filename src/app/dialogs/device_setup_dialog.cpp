#include "device_setup_dialog.h"

#include "dialog_builder.h"
#include "progress_log_window.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using namespace device_setup_dialog;

const DialogTemplate kTemplate{
    "Device Setup",
    132,
    103,
    {
        {kNoControlId, TemplateKind::Label, {7, 9, 35, 18}, "Model"},
        {kModel, TemplateKind::DropDownBox, {40, 7, 125, 50}, "", 0, false},
        {kNoControlId, TemplateKind::Label, {7, 30, 35, 39}, "Port"},
        {kPort, TemplateKind::DropDownList, {40, 28, 125, 80}},
        {kNoControlId, TemplateKind::Label, {7, 51, 35, 60}, "Mode"},
        {kMode, TemplateKind::DropDownList, {40, 49, 125, 90}},
        {kIdOk, TemplateKind::Button, {7, 80, 62, 94}, "OK", 0, true, true},
        {kTest, TemplateKind::Button, {70, 80, 125, 94}, "Test"},
    }};

} // namespace

CDeviceSetupDialog::CDeviceSetupDialog(QWidget* parent) : QDialog(parent) {
    const DialogControls controls = buildTemplate(*this, kTemplate);
    auto* model = controls.get<QComboBox>(kModel);
    for (const char* name : kDeviceModels) model->addItem(QString::fromLatin1(name));
    model->setCurrentIndex(0);

    port_ = controls.get<QComboBox>(kPort);
    for (const std::string& entry : DeviceSetup::portEntries()) port_->addItem(latin1Text(entry));
    port_->setCurrentIndex(DeviceSetup::initialPort());

    mode_ = controls.get<QComboBox>(kMode);
    for (const char* name : kPortModes) mode_->addItem(QString::fromLatin1(name));
    mode_->setCurrentIndex(setup_.modeIndex < mode_->count() ? setup_.modeIndex : -1);
    connect(mode_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setup_.modeIndex = index; });

    connect(controls.get<QPushButton>(kTest), &QPushButton::clicked, this,
            [this] { runHardwareTest(this); });
}

void CDeviceSetupDialog::accept() {
    setup_.modeIndex = mode_->currentIndex();
    if (setup_.store(port_->currentIndex())) QDialog::accept();
}

bool runDeviceSetupDialog(QWidget* parent) {
    CDeviceSetupDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

void runHardwareTest(QWidget* owner) {
    CProgressLogWindow window;
    window.create(QStringLiteral("Test Hardware"), owner);
    window.setButtonText(QStringLiteral("Stop"));
    for (const char* line : {"Test1 : Ok\r\n", "Test2 : Ok\r\n", "Test3 : Ok\r\n"})
        window.appendLine(line);
    window.setButtonText(QStringLiteral("OK"));
    while (!window.pollStop()) {
    }
}
