// The rows models of the Qt window's lists and tables.
#include "adapters/qt/qt_table.h"

#include <string_view>

// Resetting the whole model makes every attached view drop its selection and ask rowCount and data
// afresh.
void RowsModel::SetRows(std::vector<std::string> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows; no item has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // A list, having no header, still shows its one column.
    return header_.isEmpty() ? 1 : static_cast<int>(header_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    std::string_view row = rows_.at(static_cast<std::size_t>(index.row()));
    if (header_.isEmpty()) return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
    // Steps past one tab for each earlier column: column 2 of "a\tb\tc" passes "a" and then "b",
    // leaving "c". A row short of cells ends empty, so its missing cells show blank.
    for (int column = 0; column < index.column(); ++column) {
        const std::size_t tab = row.find('\t');
        row = tab == std::string_view::npos ? std::string_view() : row.substr(tab + 1);
    }
    // For the last cell find gives npos, and substr(0, npos) keeps the rest of the row.
    const std::string_view cell = row.substr(0, row.find('\t'));
    return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= header_.size()) return {};
    return header_.at(section);
}
