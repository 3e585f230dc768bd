#pragma once

#include "basedata/insurer_store.h"
#include "basedata/ui/master_detail_panel.h"

#include <vector>

class MaskEdit;
class QCheckBox;
class QLineEdit;

// The insurers form: the insurers with their claim codes and claim-file path, and beside them
// the coverage periods of the current insurer. A date box refuses a wrong date as it is left.
class TFmBimeh : public MasterDetailPanel {
    Q_OBJECT
public:
    explicit TFmBimeh(Session& session, QWidget* parent = nullptr);

protected:
    void startNew(Grid grid) override;
    void startEdit(Grid grid) override;
    bool store(Grid grid, EditState state) override;
    void masterRowChanged(int row) override;

private:
    void buildInsurerPanel();
    void buildPeriodPanel();
    void reloadInsurers(std::optional<qint64> select);
    void reloadPeriods(std::optional<qint64> selectRow);
    const Insurer* currentInsurer() const { return currentRecord(Grid::Master, insurers_); }
    void dateLeft(MaskEdit* box);
    InsurerDraft insurerDraft() const;
    PeriodDraft periodDraft() const;

    QFrame* insurerPanel_;
    QLineEdit* name_;
    QLineEdit* rcode_;
    QLineEdit* scode_;
    QLineEdit* mcode_;
    QLineEdit* pathName_;
    QCheckBox* active_;

    QFrame* periodPanel_;
    QLineEdit* deduct_;
    QLineEdit* deductSalamat_;
    MaskEdit* fromDate_;
    MaskEdit* toDate_;

    InsurerStore store_;
    std::vector<Insurer> insurers_;
    std::vector<CoveragePeriod> periods_;
};
