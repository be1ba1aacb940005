/*
 * Renders the standard icons that DeferredIconStyle gives over Fusion and those of a second, plain
 * Fusion style into images, and compares them pixel by pixel.
 */
#include "deferred_icon_style.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

// QIcon has no equality operator, so icons are compared as images. QImage's == also compares
// formats, hence the conversion of both sides to a single one.
QImage pixels(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The deferred icons are the base style's own, made at first use; the others pass through.
TEST(DeferredIconStyleTest, IconsArePixelForPixelTheBaseStylesOwn) {
    DeferredIconStyle style(QStyleFactory::create("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarCloseButton,
          QStyle::SP_DockWidgetCloseButton, QStyle::SP_MessageBoxWarning}) {
        SCOPED_TRACE(which);
        const QIcon icon = style.standardIcon(which);
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(pixels(icon), pixels(fusion->standardIcon(which)));
        EXPECT_EQ(pixels(QIcon(icon)), pixels(icon)) << "a copy shares the made icon";
    }
}

} // namespace
