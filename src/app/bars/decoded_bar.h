// The "Decoded" bar: the last decode's annotations as a table (start, duration, decoder, class,
// text), narrowed by a text and a class, the decoders shown chosen in a list; a click on a row
// asks to go to its annotation. A thin widget over DecodedTable.
#pragma once

#include "decoded_table.h"

#include <QDockWidget>

#include <cstdint>
#include <memory>

class QComboBox;
class QLineEdit;
class QTableView;
class DecodedModel;

class CDecodedBar : public QDockWidget {
    Q_OBJECT

public:
    explicit CDecodedBar(QWidget* parent);
    ~CDecodedBar() override;

    // The rows of a new decode, a table given its store (on any thread: it takes long for a
    // long capture); one without a store empties the bar.
    void setTable(DecodedTable table);
    const DecodedTable& table() const;
    QTableView* view() const { return view_; }
    // Marks the row of an annotation (its index in the store), when the table shows it.
    void selectAnnotation(std::uint32_t index);

signals:
    void annotationChosen(std::uint64_t start, std::uint64_t end);

private:
    void fillChoices();

    DecodedModel* model_ = nullptr;
    QComboBox* decoders_ = nullptr;
    QComboBox* classes_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QTableView* view_ = nullptr;
};
