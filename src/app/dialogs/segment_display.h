// A row of 14-segment glyphs showing a text, stretched to fill the whole widget. Repaints only
// when the text or a colour actually changes, so a caller may set the same text on every tick.
#pragma once

#include <QColor>
#include <QWidget>

#include <string>

class CSegmentDisplay : public QWidget {
    Q_OBJECT

public:
    explicit CSegmentDisplay(QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    QColor offColor() const { return offColor_; }
    QColor onColor() const { return onColor_; }
    QColor backColor() const { return backColor_; }

    // Characters without a glyph, lower-case letters included, show as blanks.
    void setText(const std::string& text);
    // off: unlit segments; on: lit segments, the point and the colon.
    void setColors(const QColor& off, const QColor& on);
    // Everything that is not a segment.
    void setBackColor(const QColor& color);

protected:
    // Paints the glyphs over the whole widget and nothing else: an empty text leaves the area
    // as it was.
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_ = "EMPTY";
    QColor offColor_{52, 0, 0};
    QColor onColor_{255, 0, 0};
    QColor backColor_{0, 0, 0};
};
