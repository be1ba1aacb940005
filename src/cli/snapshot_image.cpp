/*
 * Renders the current capture into an SVG or PNG file through one drawing routine, drawTrace. The
 * label font is measured first, because snapshotParams lays out the picture from those measures.
 * Both formats write into a QSaveFile, which replaces the target only on commit, so the early
 * error returns leave an existing picture as it was.
 */
#include "snapshot_image.h"

#include "lane_layout.h"
#include "qt_canvas.h"
#include "qt_session.h"
#include "sample_buffer.h"
#include "settings_record.h"

#include <QFontMetrics>
#include <QImage>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>

namespace {
constexpr int kLabelPointSize = 8; // the view's label font

// The view's label font measures what the picture's layout depends on.
void measure(SnapshotRequest& r, const QFont& font) {
    // Overwrites the measures in the request, so values set by the caller are lost. The label
    // column must fit the widest of the lane labels and, if present, the annotation row labels.
    const QFontMetrics metrics(font);
    r.longestLabel = 0;
    for (unsigned c = 0; c < kChannelCount; ++c)
        r.longestLabel =
            std::max(r.longestLabel, metrics.horizontalAdvance(QString::fromLatin1(laneLabel(c))));
    if (r.annotations)
        for (const AnnotationRowRef& row : r.annotations->rows)
            r.longestLabel =
                std::max(r.longestLabel, metrics.horizontalAdvance(QString::fromLatin1(
                                             annotationRowLabel(*r.annotations->store, row))));
    // The width of 0 stands in for every digit.
    r.digitWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    r.digitHeight = metrics.height();
}

// Compares the last four characters without regard to case, so "a.SVG" counts. The size test must
// come first: on a shorter path the subtraction would wrap and substr would throw.
bool isSvg(const std::string& path) {
    return path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4))
                                       .compare(".svg", Qt::CaseInsensitive) == 0;
}
} // namespace

SnapshotResult writeSnapshot(const std::string& path, SnapshotRequest request) {
    // Must come before the font calls, which need a live application object.
    const QtSession session;
    QFont font = QGuiApplication::font();
    font.setPointSize(kLabelPointSize);
    measure(request, font);
    const PaintParams params = snapshotParams(request);

    SnapshotResult result;
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString().toStdString();
        return result;
    }
    if (isSvg(path)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(request.width, request.height));
        svg.setViewBox(QRect(0, 0, request.width, request.height));
        svg.setTitle(QStringLiteral("scope-cli snapshot"));
        // Canvas and generator end with this block, so the SVG is finished before commit below.
        QtCanvas canvas(svg, font);
        drawTrace(canvas, params);
    } else {
        QImage image(request.width, request.height, QImage::Format_RGB32);
        {
            // The inner block ends the painting before the image is encoded.
            QtCanvas canvas(image, font);
            drawTrace(canvas, params);
        }
        if (!image.save(&file, "PNG")) {
            result.error = "cannot encode the picture";
            return result;
        }
    }
    // Moves the finished temporary file over the target; only after that is the result marked ok.
    if (!file.commit()) {
        result.error = file.errorString().toStdString();
        return result;
    }
    result.ok = true;
    return result;
}
