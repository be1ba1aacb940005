// The main window: menus, toolbar, status bar panes, the three docking bars, the command
// routing and the acquisition timer.
#pragma once

#include "acquisition.h"
#include "command.h"
#include "command_table.h"
#include "decoder_bar.h"
#include "device_acquisition.h"
#include "file_prompt.h"
#include "menu_layout.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CModeBarPanel;
class CScopeDoc;
class CScopeView;
class CSpectrumBar;
class CDecodedBar;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;

// The acquisition loop's 100 ms timer as a QTimer of the frame.
class FrameAcquisitionTimer : public AcquisitionTimer {
public:
    explicit FrameAcquisitionTimer(QObject* owner);
    void start() override;
    void stop() override;
    QTimer& timer() { return timer_; }

private:
    QTimer timer_;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(CScopeDoc& doc, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CommandTable& commands() { return commands_; }
    CScopeDoc& document() { return doc_; }
    CScopeView* view() const { return view_; }
    CModeBarPanel* modeBarPanel() const { return modeBarPanel_; }
    QDockWidget* modeBar() const { return modeBar_; }
    CDecoderBar* decoderBar() const { return decoderBar_; }
    CSpectrumBar* spectrumBar() const { return spectrumBar_; }
    CDecodedBar* decodedBar() const { return decodedBar_; }
    QToolBar* toolBar() const { return toolBar_; }
    QLabel* beginPane() const { return beginPane_; }
    QLabel* sizePane() const { return sizePane_; }
    QLabel* markerPane() const { return markerPane_; }
    QLabel* pulsePane() const { return pulsePane_; }
    AcquisitionLoop& acquisition() { return acquisition_; }
    FrameAcquisitionTimer& acquisitionTimer() { return timer_; }

    // The file dialogs of Save Log and Open Log.
    FilePrompt& logFilePrompt() { return *logFilePrompt_; }
    void setLogFilePrompt(std::unique_ptr<FilePrompt> prompt) {
        logFilePrompt_ = std::move(prompt);
    }

    // Called before the frame closes (the INI file is written there).
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    void refreshAll();
    void invalidateView();
    void updateBeginPane();
    void updateSizePane();
    void refreshReadouts();
    void reloadModeBar();
    // A command's message, shown until the view's mode changes or another text replaces it.
    void setStatusText(const QString& text);
    // Replaces the decoder's entries at the end of the "Options" menu.
    void rebuildDecoderMenu();

    // The texts of the last "Search state", kept while the program runs.
    std::string searchPattern1;
    std::string searchPattern2;

    // Runs a modal step with the acquisition paused around it.
    void withAcquisitionPaused(const std::function<void()>& dialog);
    // Ends an edit of the capture as the edit asks: nothing, a repaint or a full refresh.
    void finishEdit(Redraw redraw);
    void toggleBar(QWidget* bar);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connectView();
    void buildMenus();
    void addMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    void buildToolBar();
    void buildStatusBar();
    void buildBars();
    void rebuildRecentFiles(QMenu* menu);
    void updateTitle();
    void scheduleStateUpdate();
    void acquisitionTick();
    // A frame from a device arrived (error empty) or failed; the synthesiser's come at once.
    void deviceFrameArrived(const std::string& error);
    // Samples [first, end) of a device frame under way were stored; the view shows those that
    // came at most every kArrivalRedrawMs, however fast they come.
    void samplesArrived(std::uint32_t first, std::uint32_t end);
    void showArrived();
    // The view's mode text ("Ready", "Select block", "Edit data").
    void showViewStatus(const QString& text);

    CScopeDoc& doc_;
    std::vector<Command> commandRecords_;
    CommandTable commands_;
    CScopeView* view_;
    QToolBar* toolBar_ = nullptr;
    QDockWidget* modeBar_ = nullptr;
    CModeBarPanel* modeBarPanel_ = nullptr;
    CDecoderBar* decoderBar_ = nullptr;
    CSpectrumBar* spectrumBar_ = nullptr;
    CDecodedBar* decodedBar_ = nullptr;
    QLabel* beginPane_ = nullptr;
    QLabel* sizePane_ = nullptr;
    QLabel* markerPane_ = nullptr;
    QLabel* pulsePane_ = nullptr;
    QList<QAction*> recentActions_;
    QAction* recentAnchor_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QList<QAction*> decoderActions_;
    FrameAcquisitionTimer timer_;
    static constexpr int kArrivalRedrawMs = 40;
    QTimer arrivalTimer_;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> arrived_; // not yet shown
    AcquisitionLoop acquisition_;
    DeviceSources deviceSources_;
    std::unique_ptr<FilePrompt> logFilePrompt_;
    std::function<void()> closeHandler_;
    bool stateUpdatePending_ = false;
    QString commandMessage_; // the last command's message
    QString modeAtMessage_;  // and the view's mode text then
};
