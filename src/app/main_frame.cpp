#include "main_frame.h"

#include "app_paths.h"
#include "buffer_edits.h"
#include "commands.h"
#include "decoder_menu.h"
#include "mode_bar_panel.h"
#include "sample_buffer.h"
#include "scope_doc.h"
#include "scope_view.h"
#include "settings_record.h"
#include "toolbar_icons.h"
#include "view_state.h"
#include "waveform_generators.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {
constexpr const char* kIdleText = "For Help, press F1";

QString paneText(const char* format, std::uint32_t value) {
    return QString::asprintf(format, value);
}

// Sizes a pane to its text in the status bar's font.
void setPane(QLabel* pane, const QString& text) {
    pane->setText(text);
    pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text));
    pane->repaint();
}
} // namespace

FrameAcquisitionTimer::FrameAcquisitionTimer(QObject* owner) : timer_(owner) {
    timer_.setInterval(static_cast<int>(kTimerPeriodMs));
}
void FrameAcquisitionTimer::start() {
    timer_.start();
}
void FrameAcquisitionTimer::stop() {
    timer_.stop();
}

CMainFrame::CMainFrame(CScopeDoc& doc, QWidget* parent)
    : QMainWindow(parent), doc_(doc), commands_(scopeCommandTexts(), this),
      view_(new CScopeView(this)), timer_(this), acquisition_(timer_) {
    setObjectName("MainFrame");
    setMinimumSize(425, 300);
    setCentralWidget(view_);
    doc_.setDialogParent(this);

    buildToolBar();
    buildStatusBar();
    buildBars();
    registerHandlers();
    buildMenus();
    // Keys work wherever the focus is, also for commands that have no menu item.
    for (const CommandText& text : scopeCommandTexts())
        if (!text.keys.isEmpty()) addAction(commands_.action(text.id));

    connect(&timer_.timer(), &QTimer::timeout, this, &CMainFrame::acquisitionTick);
    connect(view_, &CScopeView::firstSampleChanged, this, [this] { updateBeginPane(); });
    connect(view_, &CScopeView::readoutsChanged, this, [this] {
        refreshReadouts();
        scheduleStateUpdate();
    });
    connect(&doc_, &CScopeDoc::titleChanged, this, &CMainFrame::updateTitle);
    // The view's update recomputes its geometry and reports the first sample and readouts.
    connect(&doc_, &CScopeDoc::captureChanged, this, [this] {
        view_->documentUpdated();
        scheduleStateUpdate();
    });
    connect(&doc_, &CScopeDoc::captureLoaded, this, &CMainFrame::reloadModeBar);
    connect(&commands_, &CommandTable::commandExecuted, this, [this] { updateSizePane(); });
    updateTitle();
    updateBeginPane();
    updateSizePane();
    commands_.updateStates();
}

CMainFrame::~CMainFrame() {
    acquisition_.stopAcquisition();
}

void CMainFrame::buildToolBar() {
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName("ToolBar59392");
    toolBar_->setIconSize(QSize(18, 18));
    struct Button {
        int id;
        ToolIcon icon;
    };
    const Button groups[][4] = {
        {{cmd::FileNew, ToolIcon::New},
         {cmd::FileOpen, ToolIcon::Open},
         {cmd::FileSaveAs, ToolIcon::SaveAs},
         {0, {}}},
        {{cmd::Cut, ToolIcon::Cut},
         {cmd::Copy, ToolIcon::Copy},
         {cmd::Paste, ToolIcon::Paste},
         {0, {}}},
        {{cmd::Print, ToolIcon::Print}, {0, {}}, {0, {}}, {0, {}}},
        {{cmd::ZoomOut, ToolIcon::ZoomOut}, {cmd::ZoomIn, ToolIcon::ZoomIn}, {0, {}}, {0, {}}},
        {{cmd::PrevPulse, ToolIcon::PrevPulse},
         {cmd::NextPulse, ToolIcon::NextPulse},
         {0, {}},
         {0, {}}},
        {{cmd::Scope, ToolIcon::Scope},
         {cmd::Generator, ToolIcon::Generator},
         {cmd::Stop, ToolIcon::Stop},
         {0, {}}},
    };
    bool first = true;
    for (const auto& group : groups) {
        if (!first) toolBar_->addSeparator();
        first = false;
        for (const Button& button : group) {
            if (button.id == 0) break;
            QAction* action = commands_.action(button.id);
            action->setIcon(toolIcon(button.icon));
            toolBar_->addAction(action);
        }
    }
}

void CMainFrame::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar59393");
    beginPane_ = new QLabel(bar);
    beginPane_->setObjectName("pane59143");
    sizePane_ = new QLabel(bar);
    sizePane_->setObjectName("pane59142");
    bar->addPermanentWidget(beginPane_);
    bar->addPermanentWidget(sizePane_);
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& message) {
        if (message.isEmpty()) bar->showMessage(kIdleText);
    });
    bar->showMessage(kIdleText);
}

void CMainFrame::buildBars() {
    auto makeBar = [this](const char* title, const char* name, QWidget* content,
                          Qt::DockWidgetArea area) {
        auto* bar = new QDockWidget(QString::fromUtf8(title), this);
        bar->setObjectName(name);
        bar->setWidget(content);
        addDockWidget(area, bar);
        connect(bar, &QDockWidget::visibilityChanged, this, [this] { scheduleStateUpdate(); });
        return bar;
    };
    auto* decoderContent = new QWidget;
    decoderContent->setMinimumSize(120, 80);
    decoderBar_ = makeBar("Decoder", "DecoderBar59998", decoderContent, Qt::RightDockWidgetArea);
    modeBarPanel_ = new CModeBarPanel;
    modeBar_ = makeBar("Mode Bar", "ModeBar59424", modeBarPanel_, Qt::LeftDockWidgetArea);
    auto* spectrumContent = new QWidget;
    spectrumContent->setMinimumSize(120, 80);
    spectrumBar_ =
        makeBar("Spectrum", "SpectrumBar59995", spectrumContent, Qt::RightDockWidgetArea);
}

void CMainFrame::registerHandlers() {
    using Owner = CommandOwner;
    auto& c = commands_;
    auto nothing = [] {};

    // Application.
    c.setHandler(cmd::FileNew, Owner::Application, [this] { doc_.fileNew(); });
    c.setHandler(cmd::Exit, Owner::Application, [this] { close(); });
    c.setHandler(cmd::RecentFile, Owner::Application, nothing);
    c.setEnableRule(cmd::RecentFile, [this] { return !doc_.recentFiles().empty(); });

    // Document.
    c.setHandler(cmd::FileOpen, Owner::Document, [this] { doc_.fileOpen(); });
    c.setHandler(cmd::FileSave, Owner::Document, [this] { doc_.fileSave(); });
    c.setHandler(cmd::FileSaveAs, Owner::Document, [this] { doc_.fileSaveAs(); });
    c.setHandler(cmd::Export, Owner::Document, [this] { doc_.fileExport(); });
    c.setHandler(cmd::JoinFile, Owner::Document, [this] { doc_.joinFile(); });
    c.setHandler(cmd::AppendFile, Owner::Document, [this] { doc_.appendFile(); });

    // View.
    c.setHandler(cmd::ZoomMin, Owner::View, [this] { view_->zoomMin(); });
    c.setHandler(cmd::Zoom100, Owner::View, [this] { view_->zoom100(); });
    c.setHandler(cmd::ZoomMax, Owner::View, [this] { view_->zoomMax(); });
    c.setHandler(cmd::ViewSelection, Owner::View, [this] { view_->viewSelection(); });
    c.setEnableRule(cmd::ViewSelection, [this] { return view_->canViewSelection(); });

    // Frame.
    c.setHandler(cmd::ZoomIn, Owner::Frame, [this] { view_->zoomIn(); });
    c.setHandler(cmd::ZoomOut, Owner::Frame, [this] { view_->zoomOut(); });
    c.setHandler(cmd::Update, Owner::Frame, [this] { refreshAll(); });
    c.setHandler(cmd::Scope, Owner::Frame,
                 [this] { acquisition_.setAcquisitionMode(AcquisitionRunning); });
    c.setHandler(cmd::ScopeShoot, Owner::Frame, [this] {
        acquisition_.stopAcquisition();
        acquisition_.produceFrame(false);
        invalidateView();
    });
    c.setHandler(cmd::Stop, Owner::Frame, [this] { acquisition_.stopAcquisition(); });
    for (int id : {cmd::Generator, cmd::GetRam, cmd::PutRam, cmd::RunFromPoint})
        c.setHandler(id, Owner::Frame, nothing);
    c.setHandler(cmd::Decode, Owner::Frame, nothing);
    c.setEnableRule(cmd::Decode, [] { return false; });
    c.setHandler(cmd::Help, Owner::Frame, [this] {
        withAcquisitionPaused([] {
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(QString::fromStdString(helpFilePath(theAppPaths.programPath))));
        });
    });
    c.setEnableRule(cmd::Cut, [] { return theViewState.selActive != 0; });
    c.setEnableRule(cmd::Copy, [] { return theViewState.selActive != 0; });
    c.setEnableRule(cmd::Remarks, [] { return theSettings.remarksEnabled != 0; });

    // Edits that need no dialog.
    const std::pair<int, Redraw (*)()> edits[] = {
        {cmd::Fill0, fillZero}, {cmd::FillNoise, fillNoise}, {cmd::LoPass, lowPass},
        {cmd::Invert, invert},  {cmd::Expand, expand},       {cmd::Compress, compress}};
    for (auto [id, edit] : edits)
        c.setHandler(id, Owner::Frame, [this, edit] { finishEdit(edit()); });
    c.setHandler(cmd::Crop, Owner::Frame, [this] { cropCapture(); });

    c.setHandler(cmd::ToggleToolBar, Owner::Frame, [this] { toggleBar(toolBar_); });
    c.setCheckRule(cmd::ToggleToolBar, [this] { return toolBar_->isVisible(); });
    c.setHandler(cmd::ToggleStatusBar, Owner::Frame, [this] { toggleBar(statusBar()); });
    c.setCheckRule(cmd::ToggleStatusBar, [this] { return statusBar()->isVisible(); });
    c.setHandler(cmd::ToggleModeBar, Owner::Frame, [this] { toggleBar(modeBar_); });
    c.setCheckRule(cmd::ToggleModeBar, [this] { return modeBar_->isVisible(); });
    // No menu item sends it; the bar's own close button hides it too.
    c.setHandler(cmd::ToggleDecoderBar, Owner::Frame, [this] { toggleBar(decoderBar_); });
    c.setHandler(cmd::ToggleSpectrum, Owner::Frame, [this] { toggleBar(spectrumBar_); });
    c.setCheckRule(cmd::ToggleSpectrum, [this] { return spectrumBar_->isVisible(); });
}

void CMainFrame::finishEdit(Redraw redraw) {
    if (redraw == Redraw::RefreshAll)
        refreshAll();
    else if (redraw == Redraw::Repaint)
        invalidateView();
}

void CMainFrame::cropCapture() {
    SampleSelection selection{theViewState.selBegin, theViewState.selEnd,
                              theViewState.selActive != 0};
    Redraw redraw = crop(selection);
    theViewState.selBegin = selection.begin;
    theViewState.selEnd = selection.end;
    theViewState.selActive = selection.active ? 1 : 0;
    refreshReadouts();
    finishEdit(redraw);
}

void CMainFrame::toggleBar(QWidget* bar) {
    bar->setVisible(!bar->isVisible());
}

void CMainFrame::buildMenus() {
    auto add = [this](QMenu* menu, int id) { menu->addAction(commands_.action(id)); };
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu("&File");
    for (int id : {cmd::FileNew, cmd::FileOpen, cmd::FileSave, cmd::FileSaveAs}) add(file, id);
    file->addSeparator();
    for (int id : {cmd::OpenLog, cmd::SaveLog}) add(file, id);
    file->addSeparator();
    for (int id : {cmd::JoinFile, cmd::AppendFile, cmd::Import, cmd::Export}) add(file, id);
    file->addSeparator();
    add(file, cmd::Description);
    file->addSeparator();
    for (int id : {cmd::PrintSetup, cmd::PrintPreview, cmd::Print}) add(file, id);
    file->addSeparator();
    recentAnchor_ = commands_.action(cmd::RecentFile);
    file->addAction(recentAnchor_);
    file->addSeparator();
    add(file, cmd::Exit);
    connect(file, &QMenu::aboutToShow, this, [this, file] { rebuildRecentFiles(file); });

    QMenu* edit = bar->addMenu("&Edit");
    add(edit, cmd::Undo);
    edit->addSeparator();
    for (int id : {cmd::Cut, cmd::Copy, cmd::Paste, cmd::Crop}) add(edit, id);
    edit->addSeparator();
    QMenu* fill = edit->addMenu("Fill");
    for (int id : {cmd::Fill0, cmd::FillSinus, cmd::FillMeander, cmd::FillTriangle, cmd::FillNoise})
        add(fill, id);
    QMenu* filter = edit->addMenu("Filter");
    add(filter, cmd::LoPass);
    for (int id : {cmd::Invert, cmd::Expand, cmd::Compress, cmd::Resample}) add(edit, id);
    edit->addSeparator();
    for (int id : {cmd::Remarks, cmd::Search}) add(edit, id);

    QMenu* view = bar->addMenu("&View");
    for (int id :
         {cmd::ToggleToolBar, cmd::ToggleStatusBar, cmd::ToggleModeBar, cmd::ToggleSpectrum})
        add(view, id);
    view->addSeparator();
    QMenu* zoom = view->addMenu("&Zoom");
    for (int id : {cmd::ZoomMin, cmd::Zoom100, cmd::ZoomMax}) add(zoom, id);
    for (int id : {cmd::ViewSelection, cmd::Update}) add(view, id);

    QMenu* tools = bar->addMenu("&Tools");
    for (int id : {cmd::Scope, cmd::ScopeShoot, cmd::Generator, cmd::Frequency, cmd::Stop})
        add(tools, id);
    tools->addSeparator();
    for (int id : {cmd::GetRam, cmd::PutRam}) add(tools, id);

    QMenu* options = optionsMenu_ = bar->addMenu("&Options");
    for (int id : {cmd::BufferOptions, cmd::RecorderOptions, cmd::GeneratorOptions,
                   cmd::HardwareOptions, cmd::ViewOptions, cmd::ColorOptions})
        add(options, id);

    QMenu* help = bar->addMenu("&Help");
    for (int id : {cmd::Help, cmd::About}) add(help, id);

    for (QMenu* menu : {file, edit, fill, filter, view, zoom, tools, options, help})
        connect(menu, &QMenu::aboutToShow, &commands_, &CommandTable::updateStates);
}

void CMainFrame::rebuildRecentFiles(QMenu* menu) {
    for (QAction* action : recentActions_) {
        menu->removeAction(action);
        action->deleteLater();
    }
    recentActions_.clear();
    const auto& files = doc_.recentFiles().files();
    recentAnchor_->setVisible(files.empty());
    for (std::size_t i = 0; i < files.size(); ++i) {
        QString path = QString::fromStdString(files[i]);
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path), menu);
        action->setStatusTip(recentAnchor_->statusTip());
        int index = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, index] {
            doc_.openRecent(index);
            commands_.updateStates();
        });
        menu->insertAction(recentAnchor_, action);
        recentActions_.append(action);
    }
}

void CMainFrame::updateTitle() {
    setWindowTitle(doc_.title() + " - scope");
}

void CMainFrame::scheduleStateUpdate() {
    if (stateUpdatePending_) return;
    stateUpdatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        stateUpdatePending_ = false;
        commands_.updateStates();
        updateSizePane();
    });
}

void CMainFrame::refreshAll() {
    view_->refreshGeometry();
    invalidateView();
    updateBeginPane();
    scheduleStateUpdate();
}

void CMainFrame::invalidateView() {
    view_->invalidateView();
}

void CMainFrame::updateBeginPane() {
    setPane(beginPane_,
            paneText(" Begin=%06u ", static_cast<std::uint32_t>(theViewState.firstSample)));
}

void CMainFrame::updateSizePane() {
    setPane(sizePane_, paneText(" Size=%06u ", theSampleBuffer.length));
}

void CMainFrame::refreshReadouts() {
    modeBarPanel_->refreshReadouts();
}

void CMainFrame::reloadModeBar() {
    modeBarPanel_->loadFromSettings();
}

void CMainFrame::rebuildDecoderMenu() {
    for (QAction* action : decoderActions_) {
        optionsMenu_->removeAction(action);
        action->deleteLater();
    }
    decoderActions_.clear();
    for (const DecoderMenuItem& item : decoderMenuItems()) {
        QAction* action = item.separator
                              ? optionsMenu_->addSeparator()
                              : optionsMenu_->addAction(QString::fromStdString(item.text));
        action->setData(item.id);
        // Nothing in this program handles the decoding engine's own commands.
        action->setEnabled(false);
        decoderActions_.append(action);
    }
}

void CMainFrame::setStatusText(const QString& text) {
    statusBar()->showMessage(text);
}

void CMainFrame::withAcquisitionPaused(const std::function<void()>& dialog) {
    acquisition_.pauseAcquisition();
    dialog();
    acquisition_.resumeAcquisition();
}

void CMainFrame::acquisitionTick() {
    if (acquisition_.onTimerTick() != Redraw::Nothing) {
        invalidateView();
        updateSizePane();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closeHandler_) closeHandler_();
    acquisition_.stopAcquisition();
    event->accept();
}
