// The "Mode Bar" panel: Gain, Clock, Trigger and Input lists over the settings record, and
// the "Pos" (cursor time) and "Time"/"Freq"/"Pnt" (selection) readouts.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

// The selection readout for a mode (0 time, 1 frequency, 2 samples); empty without a
// selection. A zero-length selection has no frequency and shows "-".
std::string selectionReadout(int readoutMode);

class CModeBarPanel : public QWidget {
    Q_OBJECT

public:
    explicit CModeBarPanel(QWidget* parent = nullptr);

    // Also offers the Clock list's entries for the source chosen now (clockChoices), selects
    // the nearest to clockHz and shows clockHz exactly under the list when it is no entry.
    void loadFromSettings();
    void refreshReadouts();

    int readoutMode() const { return readoutMode_; }
    // The "Time" label was clicked: time, frequency, samples, then time again.
    void cycleReadoutMode();

    QComboBox* gainList() const { return gainList_; }
    QComboBox* clockList() const { return clockList_; }
    QLabel* sourceClock() const { return sourceClock_; }
    QComboBox* triggerList() const { return triggerList_; }
    QComboBox* inputList() const { return inputList_; }
    QLineEdit* posBox() const { return posBox_; }
    QLabel* spanLabel() const { return spanLabel_; }
    QLabel* spanReadout() const { return spanReadout_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshPos();
    void refreshSpan();
    void showExactClock();

    QComboBox* triggerList_;
    QComboBox* gainList_;
    QComboBox* clockList_;
    QLabel* sourceClock_;
    QComboBox* inputList_;
    QLineEdit* posBox_;
    QLabel* posLabel_;
    QLabel* spanLabel_;
    QLabel* spanReadout_;
    int readoutMode_ = 0;
    std::vector<std::uint32_t> clockEntries_; // what the Clock list offers, in its order
};
