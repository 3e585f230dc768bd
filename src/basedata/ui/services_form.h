#pragma once

#include "basedata/service_store.h"
#include "basedata/ui/master_detail_panel.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

// The services form: the service groups above, the services of the current group below. Groups
// are fixed (only their name and active flag are edited), so New works only in the services grid.
// The service panel looks tariff-book codes up as they are typed (Page Down searches the book)
// and refuses a code the version in force does not have.
class TFmservices : public MasterDetailPanel {
    Q_OBJECT
public:
    explicit TFmservices(Session& session, QWidget* parent = nullptr);

protected:
    bool mayAddTo(Grid grid) const override { return grid == Grid::Detail; }
    void startNew(Grid grid) override;
    void startEdit(Grid grid) override;
    bool store(Grid grid, EditState state) override;
    void masterRowChanged(int row) override;

private:
    void buildGroupPanel();
    void buildServicePanel();
    void reloadGroups(std::optional<qint64> select);
    void reloadServices(std::optional<qint64> select);
    const ServiceGroup* currentGroup() const { return currentRecord(Grid::Master, groups_); }
    // Shows or hides the hand-typed code and ICD boxes by the current group.
    void showOwnCodeBoxes();
    void lookUpTariffCode();
    void searchTariffBook();
    void tariffCodeLeft();
    void showStar(std::optional<bool> star);
    ServiceDraft draft() const;

    ServiceStore store_;
    std::vector<ServiceGroup> groups_;
    std::vector<Service> services_;

    QFrame* groupPanel_;
    QLineEdit* groupName_;
    QCheckBox* groupActive_;

    QFrame* servicePanel_;
    QLabel* codeLabel_;
    QLineEdit* code_;
    QLabel* icdLabel_;
    QLineEdit* icd_;
    QLineEdit* name_;
    QLineEdit* rvuCode_;
    QLineEdit* rvuTitle_;
    QLineEdit* proUnit_;
    QLineEdit* techUnit_;
    QLabel* star_;
    QLineEdit* tarefeh_;
    QLineEdit* pesc_;
    QLineEdit* num_;
    QLineEdit* mazad_;
    QCheckBox* active_;
    QCheckBox* mammography_;
    QCheckBox* surgical_;
    QCheckBox* internal_;
};
