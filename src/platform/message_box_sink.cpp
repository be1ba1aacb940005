/*
 * Translates the core's box requests into modal QMessageBox dialogs and the pressed button back
 * into the core's ids. The installed sink picks a parent for each request as it arrives, so the
 * main window may be registered before or after the sink is installed.
 */
#include "message_box_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {
QPointer<QWidget>& mainWindow() {
    // QPointer becomes null when the window is destroyed, so a later box gets no parent instead of
    // a dangling one.
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void setMessageBoxWindow(QWidget* window) {
    mainWindow() = window;
}

int showMessageBox(QWidget* parent, const BoxRequest& request) {
    // The variable shares its name with the namespace; box:: below still means the namespace,
    // because lookup before :: ignores variables.
    QMessageBox box(parent);
    box.setWindowTitle(request.caption.empty() ? QStringLiteral("scope")
                                               : QString::fromStdString(request.caption));
    box.setText(QString::fromStdString(request.text));
    switch (request.type & box::IconMask) {
    case box::IconError:
        box.setIcon(QMessageBox::Critical);
        break;
    case box::IconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case box::IconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case box::IconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (request.type & box::ButtonMask) {
    case box::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case box::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case box::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    // Any other button combination gets a single OK.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return box::IdOk;
    case QMessageBox::Yes:
        return box::IdYes;
    case QMessageBox::No:
        return box::IdNo;
    default:
        // Covers Cancel and every remaining result: a request with only OK reports OK, the rest
        // report Cancel.
        return (request.type & box::ButtonMask) == box::Ok ? box::IdOk : box::IdCancel;
    }
}

void installMessageBoxSink() {
    setBoxSink([](const BoxRequest& request) {
        QWidget* active = QApplication::activeWindow();
        return showMessageBox(active ? active : mainWindow().data(), request);
    });
}
