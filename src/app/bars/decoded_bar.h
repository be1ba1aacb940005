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

    // The annotations of a new decode; null empties the table.
    void setStore(std::shared_ptr<const AnnotationStore> store);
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
