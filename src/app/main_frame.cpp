#include "main_frame.h"

#include "channel_dialog.h"
#include "decoded_bar.h"
#include "decoder_commands.h"
#include "decoder_menu.h"
#include "decoder_run.h"
#include "edit_history.h"
#include "log_link.h"
#include "log_view.h"
#include "marker_text.h"
#include "menu_layout.h"
#include "mode_bar_panel.h"
#include "progress_window.h"
#include "protocol_choice.h"
#include "remark_dialog.h"
#include "report_box.h"
#include "sample_buffer.h"
#include "scope_doc.h"
#include "scope_view.h"
#include "settings_record.h"
#include "spectrum_bar.h"
#include "toolbar_icons.h"
#include "view_state.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace {
constexpr const char* kIdleText = "For Help, press F1";

QString paneText(const char* format, std::uint32_t value) {
    return QString::asprintf(format, value);
}

// Sizes a pane to its text in the status bar's font; a changed text repaints with the next
// paint of the window, not at once (the timer's frames set it ten times a second).
void setPane(QLabel* pane, const QString& text) {
    pane->setText(text);
    pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text));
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
    : QMainWindow(parent), doc_(doc), commandRecords_(scopeCommands(*this)),
      commands_(commandTexts(commandRecords_), this), view_(new CScopeView(this)), timer_(this),
      acquisition_(timer_), logFilePrompt_(std::make_unique<DialogFilePrompt>()) {
    setObjectName("MainFrame");
    setMinimumSize(425, 300);
    setCentralWidget(view_);
    doc_.setDialogParent(this);

    buildToolBar();
    buildStatusBar();
    buildBars();
    installCommands(commands_, commandRecords_);
    buildMenus();
    // Keys work wherever the focus is, also for commands that have no menu item.
    for (const Command& command : commandRecords_)
        if (!command.text.keys.isEmpty()) addAction(commands_.action(command.text.id));

    connect(&timer_.timer(), &QTimer::timeout, this, &CMainFrame::acquisitionTick);
    acquisition_.setSourceSelector([this](std::string& error) {
        return deviceSources_.select(acquisition_.synthesizer(), error);
    });
    acquisition_.setFrameListener([this](const std::string& error) { deviceFrameArrived(error); });
    acquisition_.setPieceListener(
        [this](std::uint32_t first, std::uint32_t end) { samplesArrived(first, end); });
    arrivalTimer_.setSingleShot(true);
    arrivalTimer_.setInterval(kArrivalRedrawMs);
    connect(&arrivalTimer_, &QTimer::timeout, this, &CMainFrame::showArrived);
    connectView();
    // Every change of the capture that reports its progress shows it here, named after its
    // undo step; Stop rolls the step back. The window goes when the step ends, and then all is
    // drawn again: the command drew the capture before a stop put it back.
    theEditHistory.setProgressWindow([this](const std::string& name) -> WorkProgress {
        std::shared_ptr<ProgressWindow> window(
            new ProgressWindow(this, QString::fromStdString(name),
                               QStringLiteral("Changing the capture...")),
            [this](ProgressWindow* ended) {
                delete ended;
                QTimer::singleShot(0, this, [this] { refreshAll(); });
            });
        return [window, report = window->progress()](std::uint64_t done, std::uint64_t total) {
            return report(done, total);
        };
    });
    connect(view_, &CScopeView::firstSampleChanged, this, [this] { updateBeginPane(); });
    connect(view_, &CScopeView::pulseTextChanged, pulsePane_, &QLabel::setText);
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
    connect(&doc_, &CScopeDoc::captureLoaded, this, [this] {
        pinsFollowChannelNames();
        autorunDecoder(*this);
    });
    connect(&commands_, &CommandTable::commandExecuted, this, [this] { updateSizePane(); });
    updateTitle();
    updateBeginPane();
    updateSizePane();
    // In the first turn of the event loop, once the window is up: Paste's rule asks the
    // clipboard, a round trip to its owner that loads every image-format plugin.
    scheduleStateUpdate();
}

CMainFrame::~CMainFrame() {
    acquisition_.stopAcquisition();
    theEditHistory.setProgressWindow({});
    // The base class destroys the bars and menus after this body, and hiding them emits
    // signals; none may reach a slot of this half-destroyed frame.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    doc_.disconnect(this);
    QGuiApplication::clipboard()->disconnect(this);
    doc_.setDialogParent(nullptr);
}

void CMainFrame::connectView() {
    connect(view_, &CScopeView::statusTextChanged, this, &CMainFrame::showViewStatus);
    // The view's edits are steps of the history, which carries the modified flag.
    connect(view_, &CScopeView::captureEdited, this, &CMainFrame::scheduleStateUpdate);
    // Log and trace are one: a box picks its line in the log and its row in the Decoded table,
    // a listing line double-clicked shows and selects its annotation's samples.
    connect(view_, &CScopeView::annotationClicked, this, [this](std::uint32_t index) {
        decodedBar()->selectAnnotation(index);
        const std::shared_ptr<const AnnotationStore> store = theDecodedAnnotations;
        if (!store) return;
        if (const std::optional<ListingKey> key = listingKey(*store, index))
            decoderBar()->logView()->selectListingLine(*key);
    });
    connect(
        decoderBar()->logView(), &CLogView::lineDoubleClicked, this, [this](const QString& line) {
            const std::shared_ptr<const AnnotationStore> store = theDecodedAnnotations;
            if (!store) return;
            const std::optional<std::uint32_t> index = annotationOfLine(*store, line.toStdString());
            if (!index) return;
            const Annotation& a = store->annotations()[*index];
            showDecoded(*this, a.start, a.end);
        });
    view_->setRemarkEditor([this](std::uint32_t position) {
        runRemarkDialog(this, theSampleBuffer, position);
        scheduleStateUpdate();
    });
    view_->setChannelEditor([this](int channel) {
        runChannelDialog(this, channel);
        scheduleStateUpdate();
    });
    // Paste follows what the clipboard offers, also when another program changes it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &CMainFrame::scheduleStateUpdate);
}

void CMainFrame::buildToolBar() {
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName("ToolBar59392");
    toolBar_->setIconSize(QSize(18, 18));
    for (const ToolBarItem& item : toolBarLayout(commandRecords_)) {
        if (item.id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = commands_.action(item.id);
        action->setIcon(toolIcon(item.icon));
        toolBar_->addAction(action);
    }
}

void CMainFrame::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar59393");
    beginPane_ = new QLabel(bar);
    beginPane_->setObjectName("pane59143");
    sizePane_ = new QLabel(bar);
    sizePane_->setObjectName("pane59142");
    // Panes of their own, so the pointer's texts in the message area never cover them.
    pulsePane_ = new QLabel(bar);
    pulsePane_->setObjectName("panePulse");
    markerPane_ = new QLabel(bar);
    markerPane_->setObjectName("paneMarkers");
    markerPane_->setText(QString::fromStdString(markerText(theViewState)));
    bar->addPermanentWidget(pulsePane_);
    bar->addPermanentWidget(markerPane_);
    bar->addPermanentWidget(beginPane_);
    bar->addPermanentWidget(sizePane_);
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& message) {
        if (message.isEmpty()) bar->showMessage(kIdleText);
    });
    bar->showMessage(kIdleText);
}

void CMainFrame::buildBars() {
    auto dockBar = [this](QDockWidget* bar, Qt::DockWidgetArea area) {
        addDockWidget(area, bar);
        connect(bar, &QDockWidget::visibilityChanged, this, [this] { scheduleStateUpdate(); });
    };
    auto makeBar = [this, dockBar](const char* title, const char* name, QWidget* content,
                                   Qt::DockWidgetArea area) {
        auto* bar = new QDockWidget(QString::fromUtf8(title), this);
        bar->setObjectName(name);
        bar->setWidget(content);
        dockBar(bar, area);
        return bar;
    };
    decoderBar_ = new CDecoderBar(QStringLiteral("Decoder"), this);
    decoderBar_->setObjectName("DecoderBar59998");
    dockBar(decoderBar_, Qt::RightDockWidgetArea);
    modeBarPanel_ = new CModeBarPanel;
    modeBar_ = makeBar("Mode Bar", "ModeBar59424", modeBarPanel_, Qt::LeftDockWidgetArea);
    spectrumBar_ = new CSpectrumBar(this);
    dockBar(spectrumBar_, Qt::RightDockWidgetArea);
    decodedBar_ = new CDecodedBar(this);
    dockBar(decodedBar_, Qt::BottomDockWidgetArea);
    decodedBar_->hide();
    connect(decodedBar_, &CDecodedBar::annotationChosen, this,
            [this](std::uint64_t start, std::uint64_t end) { showDecoded(*this, start, end); });
}

void CMainFrame::finishEdit(Redraw redraw) {
    // An edit that changed nothing (a question answered Cancel) asks for no redraw.
    if (redraw == Redraw::RefreshAll)
        refreshAll();
    else if (redraw == Redraw::Repaint)
        invalidateView();
}

void CMainFrame::toggleBar(QWidget* bar) {
    bar->setVisible(!bar->isVisible());
}

void CMainFrame::buildMenus() {
    for (const MenuItem& top : menuBarLayout(commandRecords_)) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(top.title));
        if (top.title == std::string_view("&Options")) optionsMenu_ = menu;
        addMenuItems(menu, top.items);
    }
}

void CMainFrame::addMenuItems(QMenu* menu, const std::vector<MenuItem>& items) {
    connect(menu, &QMenu::aboutToShow, &commands_, &CommandTable::updateStates);
    for (const MenuItem& item : items) {
        if (item.title) {
            addMenuItems(menu->addMenu(QString::fromUtf8(item.title)), item.items);
        } else if (item.id == 0) {
            menu->addSeparator();
        } else {
            menu->addAction(commands_.action(item.id));
            if (item.id == cmd::RecentFile) {
                // The numbered recent files take the placeholder's place when the menu opens.
                recentAnchor_ = commands_.action(item.id);
                connect(menu, &QMenu::aboutToShow, this,
                        [this, menu] { rebuildRecentFiles(menu); });
            }
        }
    }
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
        view_->checkAnnotations();
        commands_.updateStates();
        updateSizePane();
    });
}

void CMainFrame::refreshAll() {
    view_->refreshGeometry();
    invalidateView();
    updateBeginPane();
    if (spectrumBar_->isVisible()) spectrumBar_->refreshSpectrum();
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
    markerPane_->setText(QString::fromStdString(markerText(theViewState)));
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
    commandMessage_ = text;
    modeAtMessage_ = QString::fromLatin1(modeStatusText(view_->mode()));
    statusBar()->showMessage(text);
}

void CMainFrame::showViewStatus(const QString& text) {
    // The view says its mode again when the pointer comes back into it, as it does when a
    // command's window closes over it: only a change of mode replaces a command's message.
    if (statusBar()->currentMessage() == commandMessage_ && text == modeAtMessage_) return;
    statusBar()->showMessage(text);
}

void CMainFrame::withAcquisitionPaused(const std::function<void()>& dialog) {
    acquisition_.pauseAcquisition();
    dialog();
    acquisition_.resumeAcquisition();
}

void CMainFrame::acquisitionTick() {
    if (acquisition_.onTimerTick() != Redraw::Nothing) {
        doc_.setModified(true);
        // Shown as a device frame's samples are.
        view_->samplesArrived(0, theSampleBuffer.length);
        view_->checkAnnotations();
        updateSizePane();
        if (spectrumBar_->isVisible()) spectrumBar_->refreshSpectrum();
    }
}

void CMainFrame::samplesArrived(std::uint32_t first, std::uint32_t end) {
    arrived_ = arrived_
                   ? std::pair{std::min(arrived_->first, first), std::max(arrived_->second, end)}
                   : std::pair{first, end};
    if (!arrivalTimer_.isActive()) arrivalTimer_.start();
}

void CMainFrame::showArrived() {
    if (!arrived_) return;
    const auto [first, end] = *arrived_;
    arrived_.reset();
    // Once: marking it forgets the undo history, which has the whole store summarised afresh.
    if (!doc_.isModified()) doc_.setModified(true);
    // The first piece brought the device's rate.
    if (first == 0) reloadModeBar();
    view_->samplesArrived(first, end);
    updateSizePane();
}

void CMainFrame::deviceFrameArrived(const std::string& error) {
    arrivalTimer_.stop();
    if (!error.empty()) {
        // The samples that came before the failure are kept: shown before the message.
        showArrived();
        ReportBox(box::Ok | box::IconError, "%s", error.c_str());
        return;
    }
    // The frame's end redraws all of it; the samples not yet shown may still move a view at
    // Zoom Fit.
    showArrived();
    // The capture holds the device's rate, which the Mode Bar shows under its Clock list when
    // the list has no such entry; a frame of bufferSize samples may change the length.
    doc_.setModified(true);
    reloadModeBar();
    refreshAll();
    updateSizePane();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closeHandler_) closeHandler_();
    bool closing = false;
    withAcquisitionPaused([&] { closing = doc_.saveModified(); });
    if (!closing) {
        event->ignore();
        return;
    }
    acquisition_.stopAcquisition();
    event->accept();
}
