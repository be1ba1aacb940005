/*
 * Wraps a CLogView in a dock widget, gives it a fixed-pitch font and passes new text on to it.
 */
#include "decoder_bar.h"

#include "log_view.h"

#include <QFontDatabase>

namespace {
constexpr int kLogViewId = 1057;
constexpr int kLogFontPixels = 13;
} // namespace

QFont logWindowFont() {
    static const QString kFace = QStringLiteral("Lucida Console");
    QFont font = QFontDatabase::families().contains(kFace)
                     ? QFont(kFace)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kLogFontPixels);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

CDecoderBar::CDecoderBar(const QString& title, QWidget* parent)
    : QDockWidget(title, parent), logView_(new CLogView(this)), logFont_(logWindowFont()) {
    logView_->setObjectName(QStringLiteral("LogView%1").arg(kLogViewId));
    logView_->setFont(logFont_);
    setWidget(logView_);
}

void CDecoderBar::setLogText(const QString& text, int scroll) {
    logView_->setText(text);
    // Any non-zero value moves by one line, whatever its size or sign. setText has put in the
    // first slice by now, so there is text to scroll.
    if (scroll != 0) logView_->scrollLines(1);
}
