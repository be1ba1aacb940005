// The toolbar's artwork: 15 pictures of 18 x 18 pixels, drawn at run time in button order.
#pragma once

#include <QIcon>

enum class ToolIcon {
    New,
    Open,
    SaveAs,
    Cut,
    Copy,
    Paste,
    Print,
    ZoomOut,
    ZoomIn,
    PrevPulse,
    NextPulse,
    Scope,
    Generator,
    Stop,
    LogicLanes
};

QIcon toolIcon(ToolIcon icon);
