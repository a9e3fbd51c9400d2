#pragma once

#include <QWidget>

#include <vector>

class QAbstractButton;

// The languages of the interface, each named in its own script; the current
// one is dark and checked. Choosing one switches every text at once and stores
// it (preference "language") for the next start.
class LanguagePage : public QWidget
{
    Q_OBJECT

public:
    explicit LanguagePage(QWidget *parent = nullptr);

    // One row per language, in the order of the string tables ("en", "zh_CN").
    const std::vector<QAbstractButton *> &rows() const { return m_rows; }

    static void choose(const QString &tag);

private:
    void updateRows();

    std::vector<QAbstractButton *> m_rows;
};
