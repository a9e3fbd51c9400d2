#pragma once

// The device filter beside the tabs: the phone whose entries are shown, and
// a drop-down of the phones that back up to the device.
#include <QPushButton>

class QLabel;
class RemoteRepository;

class MachineWidget : public QPushButton
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("machineMenu");

    explicit MachineWidget(RemoteRepository &repository, QWidget *parent = nullptr);

    void openMenu();
    // A row of the menu was chosen.
    void choose(const QString &name);

private:
    RemoteRepository &m_repository;
    QLabel *m_text;
};
