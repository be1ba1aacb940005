/*
 * Builds the column of lists and readouts and keeps it in step with the global settings and view
 * state. A user's choice goes straight into theSettings through the activated signal, while
 * loadFromSettings carries values the other way with setCurrentIndex, which does not emit that
 * signal. The selection readout is recomputed from theViewState at each refresh, in the unit
 * chosen by readoutMode_. Clicks on the two captions come in through the event filter.
 */
#include "mode_bar_panel.h"

#include "device_choice.h"
#include "measure_text.h"
#include "settings_record.h"
#include "view_state.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

std::string selectionReadout(int readoutMode) {
    // Either end at -1 counts as no selection, so a half-set one shows nothing too.
    if (theViewState.selBegin == -1 || theViewState.selEnd == -1) return {};
    // Subtracted in 64 bits, then cut to 32. An end before the begin wraps round: begin 10 and end
    // 7 give 4294967293.
    std::int64_t d = static_cast<std::int64_t>(theViewState.selEnd) - theViewState.selBegin;
    std::uint32_t n = static_cast<std::uint32_t>(d); // the count is unsigned, like "%u"
    switch (readoutMode) {
    case 0:
        return timeText(n);
    case 1:
        return n == 0 ? "-" : frequencyText(n);
    default:
        return std::to_string(n);
    }
}

namespace {
QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    return list;
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}
} // namespace

CModeBarPanel::CModeBarPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);

    layout->addWidget(makeLabel(this, "label1019", "Gain"));
    gainList_ = makeList(
        this, "gain1008",
        {"10mV/div", "20mV/div", "50mV/div", "100mV/div", "200mV/div", "500mV/div", "1V/div"});
    layout->addWidget(gainList_);
    layout->addWidget(makeLabel(this, "label1020", "Clock"));
    // Starts empty; loadFromSettings fills it, because the rates depend on the chosen device.
    clockList_ = makeList(this, "clock1007", {});
    layout->addWidget(clockList_);
    sourceClock_ = makeLabel(this, "sourceClock", "");
    sourceClock_->hide();
    layout->addWidget(sourceClock_);
    layout->addWidget(makeLabel(this, "label1023", "Trigger"));
    triggerList_ = makeList(this, "trigger1009", {"Off", "Rise", "Fall"});
    layout->addWidget(triggerList_);
    layout->addWidget(makeLabel(this, "label1027", "Input"));
    inputList_ = makeList(this, "input1021", {"Open", "Close"});
    // The lowest bit alone picks the entry, so the index is 0 or 1 whatever else the byte holds.
    inputList_->setCurrentIndex(theSettings.inputMode & 1);
    layout->addWidget(inputList_);

    posLabel_ = makeLabel(this, "pos1025", "Pos");
    // A QLabel has no clicked signal, so this panel watches the label's events in eventFilter.
    posLabel_->installEventFilter(this);
    layout->addWidget(posLabel_);
    posBox_ = new QLineEdit(this);
    posBox_->setObjectName("pos1026");
    layout->addWidget(posBox_);
    spanLabel_ = makeLabel(this, "span1024", "Time");
    spanLabel_->installEventFilter(this);
    layout->addWidget(spanLabel_);
    spanReadout_ = makeLabel(this, "span1018", "0");
    spanReadout_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    spanReadout_->setMinimumHeight(spanReadout_->fontMetrics().height() + 6);
    layout->addWidget(spanReadout_);
    layout->addStretch(1);

    // Only a user's choice changes the settings; loadFromSettings selects silently.
    connect(gainList_, &QComboBox::activated, this,
            [](int index) { theSettings.gainIndex = static_cast<std::uint32_t>(index); });
    // The list and clockEntries_ are filled together, so a row number is also an index into the
    // vector. The check covers an index outside it. Once an entry is picked, clockHz equals it and
    // the exact text below the list disappears.
    connect(clockList_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= clockEntries_.size()) return;
        theSettings.clockHz = clockEntries_[static_cast<std::size_t>(index)];
        showExactClock();
    });
    connect(triggerList_, &QComboBox::activated, this,
            [](int index) { theSettings.triggerIndex = static_cast<std::uint32_t>(index); });
    connect(inputList_, &QComboBox::activated, this,
            [](int index) { theSettings.inputMode = static_cast<std::uint8_t>(index); });

    // Comes last, since it touches the lists and readouts made above.
    loadFromSettings();
}

void CModeBarPanel::loadFromSettings() {
    // An index past the end selects nothing instead of a wrong entry: with seven gains, a stored 7
    // gives -1. The comparison is unsigned, so a stored 0xFFFFFFFF ends there as well.
    auto select = [](QComboBox* list, std::uint32_t index) {
        list->setCurrentIndex(
            index < static_cast<std::uint32_t>(list->count()) ? static_cast<int>(index) : -1);
    };
    select(gainList_, theSettings.gainIndex);
    // The list is rebuilt when the rates differ from those on offer. Clearing it loses the current
    // row, so the selection has to follow the refill.
    if (std::vector<std::uint32_t> entries = clockChoices(theDeviceChoice);
        entries != clockEntries_) {
        clockEntries_ = std::move(entries);
        clockList_->clear();
        // Exact texts: a device's rates need every digit; the synthesiser's nine read as their
        // clockText anyway.
        for (std::uint32_t hz : clockEntries_)
            clockList_->addItem(QString::fromStdString(rateText(hz)));
    }
    select(clockList_, nearestClockIndex(clockEntries_, theSettings.clockHz));
    // Needs the row selected just above, because it compares that entry with clockHz.
    showExactClock();
    select(triggerList_, theSettings.triggerIndex);
    // A stored gain without an entry leaves the list empty and is read back as -1.
    theSettings.gainIndex = static_cast<std::uint32_t>(gainList_->currentIndex());
    refreshReadouts();
}

void CModeBarPanel::showExactClock() {
    const std::uint32_t hz = theSettings.clockHz;
    const int index = clockList_->currentIndex();
    // The nearest entry need not be the exact rate. If clockHz were 3000000 and the selected entry
    // 2500000, the label would show the 3000000. The test for index >= 0 comes first because -1
    // must not index the vector.
    const bool listed = index >= 0 && clockEntries_[static_cast<std::size_t>(index)] == hz;
    sourceClock_->setText(listed ? QString() : QString::fromStdString(rateText(hz)));
    sourceClock_->setVisible(!listed);
}

void CModeBarPanel::refreshReadouts() {
    refreshPos();
    refreshSpan();
}

void CModeBarPanel::refreshPos() {
    // A negative cursor is raised to 0 before the unsigned cast; otherwise -1 would turn into
    // 18446744073709551615 samples.
    posBox_->setText(QString::fromStdString(timeText(
        static_cast<std::uint64_t>(std::max<std::int64_t>(theViewState.cursorSample, 0)))));
}

void CModeBarPanel::refreshSpan() {
    spanReadout_->setText(QString::fromStdString(selectionReadout(readoutMode_)));
    // Reselects Input from the settings too, so an inputMode set elsewhere appears at the next
    // readout refresh.
    inputList_->setCurrentIndex(theSettings.inputMode & 1);
}

void CModeBarPanel::cycleReadoutMode() {
    // Runs 0, 1, 2, 0. The labels must stay in the order of the cases in selectionReadout, where 2
    // falls under default.
    readoutMode_ = (readoutMode_ + 1) % 3;
    static constexpr const char* labels[] = {"Time", "Freq", "Pnt"};
    spanLabel_->setText(labels[readoutMode_]);
    refreshSpan();
}

bool CModeBarPanel::eventFilter(QObject* watched, QEvent* event) {
    // The release of whichever mouse button counts. A click on "Pos" puts the cursor time back
    // into the box, replacing what was typed there. The event then goes on to the base class, so
    // the label still receives it.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == spanLabel_) cycleReadoutMode();
        if (watched == posLabel_) refreshPos();
    }
    return QWidget::eventFilter(watched, event);
}
