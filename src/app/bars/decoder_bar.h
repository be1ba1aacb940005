// The "Decoder" docking bar with the log window, the run after a capture file has been opened,
// and the File menu's "Save Log" and "Open Log".
#pragma once

#include <QDockWidget>
#include <QFont>

#include <memory>

class CLogView;
class CMainFrame;
class FilePrompt;

class CDecoderBar : public QDockWidget {
    Q_OBJECT

public:
    CDecoderBar(const QString& title, QWidget* parent);
    ~CDecoderBar() override;

    CLogView* logView() const { return logView_; }
    const QFont& logFont() const { return logFont_; }

    // Replaces the log's text; a non-zero scroll then moves the contents up by one line.
    void setLogText(const QString& text, int scroll);

    // The file dialogs of Save Log and Open Log.
    void setFilePrompt(std::unique_ptr<FilePrompt> prompt);
    FilePrompt& filePrompt() { return *prompt_; }

private:
    CLogView* logView_;
    QFont logFont_;
    std::unique_ptr<FilePrompt> prompt_;
};

// The face the log was designed for, at 13 pixels; where it is missing, the system's
// fixed-width font at 13 pixels.
QFont logWindowFont();

// After a capture file has been opened: with "Autorun" set, shows the bar and replaces the log
// with the decoder's listing.
void autorunDecoder(CMainFrame& frame);

// Save Log: the log's plain text (UTF-8) to a file; an empty or one-character log is not
// written.
void saveLog(CMainFrame& frame);
// Open Log: a text file into the log, then the bar is shown.
void openLog(CMainFrame& frame);
