// The "Decoder" docking bar with the log window, the run after a capture file has been opened,
// and the File menu's "Save Log" and "Open Log".
#pragma once

#include <QDockWidget>
#include <QFont>

#include <cstdint>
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
// with the decoder's listing: the decode of the capture when the chosen chip has a decoder
// stack, else the fixed listing.
void autorunDecoder(CMainFrame& frame);

// Whether "Decode" can run: the engine was built and the chosen chip names a stack.
bool decodeEnabled();
// Decode and Run from point: runs the chosen chip's stack from sample `from` to the end of the
// capture under the wait cursor, with a window to stop it when it takes long, and puts the
// listing into the log (replacing it, or after it with "Append new"). The engine's errors
// are shown in a message box.
void runDecode(CMainFrame& frame, std::uint64_t from);
// Declares the chosen chip's stack pins before they are assigned or used; false after showing
// the engine's error. True without a stack.
bool declareChosenChipPins();

// Save Log: the log's plain text (UTF-8) to a file; an empty or one-character log is not
// written.
void saveLog(CMainFrame& frame);
// Open Log: a text file into the log, then the bar is shown.
void openLog(CMainFrame& frame);
