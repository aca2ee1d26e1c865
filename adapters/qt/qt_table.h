// The models behind the Qt window's lists and tables: rows of UTF-8 text kept as
// they came, turned into Qt's strings only for the rows in view.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <string>
#include <vector>

// One column for a list; for a table, the columns its header names, each row's
// cells separated by "\t".
class RowsModel : public QAbstractTableModel {
  public:
    RowsModel(QStringList header, QObject* parent) : QAbstractTableModel(parent), header_(std::move(header)) {}

    void SetRows(std::vector<std::string> rows);

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QStringList header_;  // empty for a list
    std::vector<std::string> rows_;
};
