/*
 * Fills the port, mode and source lists when the dialog is made, and on OK stores the mode, then
 * the port, then the source. The source list comes from a scan run inside the constructor, and the
 * combo box's index picks from the choices kept beside the entries. The test button runs the
 * hardware test on the source selected at that moment, whether or not it has been stored. A
 * progress window then serves as the test's log and as its stop button.
 */
#include "device_setup_dialog.h"

#include "device_acquisition.h"
#include "dialog_builder.h"
#include "hardware_test.h"
#include "progress_log_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>

namespace {

using namespace device_setup_dialog;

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
    // The error text is dropped here: without the module the source list is simply shorter.
    if (!library) return {};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<DeviceInfo> found = library->scan({}, error);
    // Override cursors stack, so each set needs its own restore.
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
    // Adding the first item to an empty combo box selects it, so -1 has to be set explicitly to
    // show that no port is chosen.
    port_->setCurrentIndex(DeviceSetup::initialPort());

    mode_ = controls.get<QComboBox>(kMode);
    for (const char* name : kPortModes) mode_->addItem(QString::fromLatin1(name));
    // A stored mode past the end of the list selects nothing: with two modes, 2 becomes -1.
    mode_->setCurrentIndex(setup_.modeIndex < mode_->count() ? setup_.modeIndex : -1);
    // Connected after the list is filled; otherwise the automatic selection of the first item
    // would set modeIndex to 0 before the stored mode is applied.
    connect(mode_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setup_.modeIndex = index; });

    source_ = controls.get<QComboBox>(kSource);
    sources_ = sourceList(scanDevices(), theDeviceChoice);
    for (const std::string& entry : sources_.entries) source_->addItem(latin1Text(entry));
    source_->setCurrentIndex(sources_.selected);
    // A device's entry names its channels: the open list is as wide as they need.
    source_->view()->setMinimumWidth(source_->view()->sizeHintForColumn(0));

    connect(controls.get<QPushButton>(kTest), &QPushButton::clicked, this,
            [this] { runHardwareTestWindow(this, chosenSource()); });
}

DeviceChoice CDeviceSetupDialog::chosenSource() const {
    const int index = source_->currentIndex();
    // Index 0 is the built-in source and -1 means no selection; both give a default DeviceChoice.
    return index > 0 ? sources_.choices[static_cast<std::size_t>(index)] : DeviceChoice{};
}

void CDeviceSetupDialog::accept() {
    setup_.modeIndex = mode_->currentIndex();
    // By the time store() returns false it has already written the mode; the source is left
    // unchanged.
    if (!setup_.store(port_->currentIndex())) return;
    theDeviceChoice = chosenSource();
    QDialog::accept();
}

bool runDeviceSetupDialog(QWidget* parent) {
    CDeviceSetupDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

namespace {
// The progress window as the test's log: lines with the window's line ends.
class WindowLog : public HardwareTestLog {
public:
    explicit WindowLog(CProgressLogWindow& window) : window_(window) {}
    void appendLine(const std::string& line) override { window_.appendLine(line + "\r\n"); }
    // Polling also handles the window's events, and reading a stop request clears it, so the test
    // sees each request once.
    bool stopRequested() override { return window_.pollStop(); }

private:
    CProgressLogWindow& window_;
};
} // namespace

void runHardwareTestWindow(QWidget* owner, const DeviceChoice& source) {
    CProgressLogWindow window;
    window.create(QStringLiteral("Test Hardware"), owner);
    window.setButtonText(QStringLiteral("Stop"));
    // The log keeps a reference to the window, so the window is declared first and destroyed last.
    WindowLog log(window);
    runHardwareTest(source, log);
    window.setButtonText(QStringLiteral("OK"));
    // The poll waits for events, so the empty loop does not spin. A stop request the test left
    // unread ends it at once. Returning destroys the window, which enables the owner again.
    while (!window.pollStop()) {
    }
}
