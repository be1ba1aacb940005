#include "device_setup_dialog.h"

#include "acquisition.h"
#include "device_acquisition.h"
#include "dialog_builder.h"
#include "progress_log_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

using namespace device_setup_dialog;

constexpr std::uint32_t kTestSamples = 1024;

const DialogTemplate kTemplate{
    "Device Setup",
    132,
    124,
    {
        {kNoControlId, TemplateKind::Label, {7, 9, 35, 18}, "Model"},
        {kModel, TemplateKind::DropDownBox, {40, 7, 125, 50}, "", 0, false},
        {kNoControlId, TemplateKind::Label, {7, 30, 35, 39}, "Port"},
        {kPort, TemplateKind::DropDownList, {40, 28, 125, 80}},
        {kNoControlId, TemplateKind::Label, {7, 51, 35, 60}, "Mode"},
        {kMode, TemplateKind::DropDownList, {40, 49, 125, 90}},
        {kNoControlId, TemplateKind::Label, {7, 72, 35, 81}, "Source"},
        {kSource, TemplateKind::DropDownList, {40, 70, 125, 130}},
        {kIdOk, TemplateKind::Button, {7, 101, 62, 115}, "OK", 0, true, true},
        {kTest, TemplateKind::Button, {70, 101, 125, 115}, "Test"},
    }};

// Every device a scan finds now; none when the device module cannot be had.
std::vector<DeviceInfo> scanDevices() {
    std::string error;
    DeviceLibrary* library = deviceLibrary(error);
    if (!library) return {};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<DeviceInfo> found = library->scan({}, error);
    QApplication::restoreOverrideCursor();
    return found;
}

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

    source_ = controls.get<QComboBox>(kSource);
    sources_ = sourceList(scanDevices(), theDeviceChoice);
    for (const std::string& entry : sources_.entries) source_->addItem(latin1Text(entry));
    source_->setCurrentIndex(sources_.selected);
    // A device's entry names its channels: the open list is as wide as they need.
    source_->view()->setMinimumWidth(source_->view()->sizeHintForColumn(0));

    connect(controls.get<QPushButton>(kTest), &QPushButton::clicked, this,
            [this] { runHardwareTest(this, chosenSource()); });
}

DeviceChoice CDeviceSetupDialog::chosenSource() const {
    const int index = source_->currentIndex();
    return index > 0 ? sources_.choices[static_cast<std::size_t>(index)] : DeviceChoice{};
}

void CDeviceSetupDialog::accept() {
    setup_.modeIndex = mode_->currentIndex();
    if (!setup_.store(port_->currentIndex())) return;
    theDeviceChoice = chosenSource();
    QDialog::accept();
}

bool runDeviceSetupDialog(QWidget* parent) {
    CDeviceSetupDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

namespace {

void appendStep(CProgressLogWindow& window, const std::string& step, const std::string& result) {
    window.appendLine(step + " : " + result + "\r\n");
}

// The device test: one line per step up to the first failure, or up to a press of "Stop".
void testDevice(CProgressLogWindow& window, const DeviceChoice& choice) {
    std::string error;
    DeviceLibrary* library = deviceLibrary(error);
    std::vector<DeviceInfo> found;
    if (library) found = library->scan(choice.driver, error);
    const auto device = std::find_if(found.begin(), found.end(), [&](const DeviceInfo& d) {
        return choice.connection.empty() || d.connection == choice.connection;
    });
    if (device == found.end()) {
        appendStep(window, "Scan", error.empty() ? "device not found" : error);
        return;
    }
    appendStep(window, "Scan", "Ok");

    QueuedSource source(library->openSource(*device));
    AcquisitionRequest request = deviceRequest();
    request.samples = kTestSamples;
    request.trigger = TriggerEdge::None;
    std::optional<AcquiredFrame> frame;
    source.requestFrame(request, [&frame](AcquiredFrame taken) { frame = std::move(taken); });
    while (!frame) {
        if (window.pollStop()) {
            source.cancel();
            appendStep(window, stepText(AcquisitionStep::Acquire, request.samples), "Stopped");
            return;
        }
    }
    for (AcquisitionStep step :
         {AcquisitionStep::Open, AcquisitionStep::Configure, AcquisitionStep::Acquire}) {
        const bool failed = !frame->ok() && frame->failedStep == step;
        appendStep(window, stepText(step, request.samples), failed ? frame->error : "Ok");
        if (failed) return;
    }
}

} // namespace

void runHardwareTest(QWidget* owner, const DeviceChoice& source) {
    CProgressLogWindow window;
    window.create(QStringLiteral("Test Hardware"), owner);
    window.setButtonText(QStringLiteral("Stop"));
    if (source.builtIn()) {
        for (const char* line : {"Test1 : Ok\r\n", "Test2 : Ok\r\n", "Test3 : Ok\r\n"})
            window.appendLine(line);
    } else {
        testDevice(window, source);
    }
    window.setButtonText(QStringLiteral("OK"));
    while (!window.pollStop()) {
    }
}
