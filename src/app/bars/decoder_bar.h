// The "Decoder" docking bar with the log window.
#pragma once

#include <QDockWidget>
#include <QFont>

class CLogView;

class CDecoderBar : public QDockWidget {
    Q_OBJECT

public:
    CDecoderBar(const QString& title, QWidget* parent);

    CLogView* logView() const { return logView_; }
    const QFont& logFont() const { return logFont_; }

    // Replaces the log's text; a non-zero scroll then moves the contents up by one line.
    void setLogText(const QString& text, int scroll);

private:
    CLogView* logView_;
    QFont logFont_;
};

// The face the log was designed for, at 13 pixels; where it is missing, the system's
// fixed-width font at 13 pixels.
QFont logWindowFont();
