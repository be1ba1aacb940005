// The program's style: the platform's own in every respect, except that its standard icons
// (the toolbar's extension arrow, the docking bars' buttons) are made when they are first
// painted. Making them loads every image-format plugin, about 2 ms of each start-up, for
// buttons that are mostly never shown.
#pragma once

#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle {
public:
    // base: the style the application would use (by its name, so -style and the desktop's
    // choice still hold).
    explicit DeferredIconStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
