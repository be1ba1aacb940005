/*
 * Shows a DecodedTable in a Qt view and turns the user's choices into filters on it. The table
 * lives inside the model, and its changes go through DecodedModel::change, which resets the view
 * around them. The two lists and the filter line each call change from their signal; fillChoices
 * rebuilds the lists from the table after a new decode or another decoder. Rows travel both ways:
 * a click emits the annotation's range, and selectAnnotation finds the row for an annotation's
 * index.
 */
#include "decoded_bar.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The table's rows for the view; the cells are made when they are painted, so a decode of
// many annotations costs nothing until it is scrolled to.
class DecodedModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table has no children, so a valid parent gets 0 rows. Qt counts rows in int,
        // hence the cap on the size_t count.
        return parent.isValid()
                   ? 0
                   : static_cast<int>(std::min<std::size_t>(table.rowCount(), INT32_MAX));
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : DecodedTable::ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return QString::fromStdString(
            table.cell(static_cast<std::size_t>(index.row()),
                       static_cast<DecodedTable::Column>(index.column())));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal ||
            section >= DecodedTable::ColumnCount)
            return {};
        return QString::fromLatin1(DecodedTable::kHeaders[static_cast<std::size_t>(section)]);
    }
    // Changes the table and tells the view.
    template <class Change> void change(Change&& apply) {
        // The view must not read rows while the table changes, as the old row numbers may no
        // longer exist. A reset also drops the view's selection and current cell.
        beginResetModel();
        apply(table);
        endResetModel();
    }

    DecodedTable table;
};

CDecodedBar::CDecodedBar(QWidget* parent) : QDockWidget(QStringLiteral("Decoded"), parent) {
    setObjectName("DecodedBar");
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout;
    decoders_ = new QComboBox(content);
    decoders_->setObjectName("decoders");
    classes_ = new QComboBox(content);
    classes_->setObjectName("classes");
    filter_ = new QLineEdit(content);
    filter_->setObjectName("filter");
    filter_->setPlaceholderText(QStringLiteral("Filter text"));
    filter_->setClearButtonEnabled(true);
    row->addWidget(decoders_);
    row->addWidget(classes_);
    row->addWidget(filter_, 1);
    layout->addLayout(row);
    // The handlers connected below and fillChoices use model_, so it has to exist before them.
    model_ = new DecodedModel(this);
    view_ = new QTableView(content);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    // Row height comes from the font with 4 pixels to spare, and not from the cells' contents.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view_, 1);
    setWidget(content);

    // activated fires only on the user's choice, so fillChoices can clear and refill both lists
    // without coming back into these handlers.
    connect(decoders_, &QComboBox::activated, this, [this] {
        const int decoder = decoders_->currentData().toInt();
        model_->change([decoder](DecodedTable& t) {
            // The class filter goes first: a class of the former decoder may not be among the new
            // one's, and the refilled class list starts at "All classes".
            t.setClassFilter("");
            t.setDecoder(decoder);
        });
        fillChoices();
    });
    connect(classes_, &QComboBox::activated, this, [this] {
        const std::string id = classes_->currentData().toString().toStdString();
        model_->change([&id](DecodedTable& t) { t.setClassFilter(id); });
    });
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->change([&text](DecodedTable& t) { t.setTextFilter(text.toStdString()); });
    });
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The view's row is a row of the narrowed table, not an index into the store;
        // table.annotation does the translation.
        const Annotation& a = model_->table.annotation(static_cast<std::size_t>(index.row()));
        emit annotationChosen(a.start, a.end);
    });
    fillChoices();
}

CDecodedBar::~CDecodedBar() = default;

const DecodedTable& CDecodedBar::table() const {
    return model_->table;
}

void CDecodedBar::setTable(DecodedTable table) {
    // Without the blocker, clearing the line would emit textChanged and filter the old table once
    // more just before it is replaced.
    const QSignalBlocker blocker(filter_);
    filter_->clear();
    model_->change([&table](DecodedTable& t) { t = std::move(table); });
    fillChoices();
}

// The decoder list (last, all, each of the stack) and the classes of the decoders shown.
void CDecodedBar::fillChoices() {
    const DecodedTable& table = model_->table;
    decoders_->clear();
    decoders_->addItem(QStringLiteral("Last decoder"), DecodedTable::kLastDecoder);
    decoders_->addItem(QStringLiteral("All decoders"), DecodedTable::kAllDecoders);
    if (const AnnotationStore* store = table.store())
        for (std::size_t d = 0; d < store->decoders().size(); ++d)
            decoders_->addItem(QString::fromStdString(store->decoders()[d].id),
                               static_cast<int>(d));
    // The list is matched by its data, not its position: decoder 0 of the stack stands at position
    // 2, after the two fixed entries. A decoder that isn't listed gives -1, which becomes the
    // first entry.
    decoders_->setCurrentIndex(std::max(0, decoders_->findData(table.decoder())));
    classes_->clear();
    classes_->addItem(QStringLiteral("All classes"), QString());
    for (const std::string& id : table.classChoices())
        classes_->addItem(QString::fromStdString(id), QString::fromStdString(id));
}

void CDecodedBar::selectAnnotation(std::uint32_t index) {
    const auto rows = model_->table.rows();
    // The binary search relies on rows being in ascending order of store index. With rows 2, 5, 9,
    // index 5 gives row 1, while 6 stops at 9, differs and leaves the selection alone.
    const auto at = std::lower_bound(rows.begin(), rows.end(), index);
    if (at == rows.end() || *at != index) return;
    const QModelIndex cell = model_->index(static_cast<int>(at - rows.begin()), 0);
    // Setting the current cell emits no clicked signal, so marking a row from here doesn't send
    // annotationChosen back.
    view_->setCurrentIndex(cell);
    view_->scrollTo(cell);
}
