/*
 * Runs a caller-given claim read under a progress dialog and turns a failed or empty result into a
 * message on `parent` and nothing.
 */
#include "claims/ui/claim_reading.h"

#include "shell/ui/dialogs.h"
#include "shell/ui/work_progress.h"

using namespace claims;

std::optional<std::vector<ClaimPrescription>> readClaim(
    QWidget* parent, const std::function<Result<std::vector<ClaimPrescription>>(const ClaimProgress&)>& read)
{
    // The Result starts as an empty success only so that it can be assigned inside the progress
    // scope.
    Result<std::vector<ClaimPrescription>> rows = std::vector<ClaimPrescription>();
    {
        // The progress dialog is destroyed at the end of this block, before any failure or no-data
        // message is shown.
        WorkProgress progress(parent, QStringLiteral("خواندن نسخه هاي بيمه ..."));
        rows = read(progress.callback());
    }
    if (!rows) {
        showFailure(parent, rows.status());
        return std::nullopt;
    }
    // A successful read that finds no prescriptions is treated as a refusal, not a result.
    if (rows->empty()) {
        Terrore::showError(parent, claim_text::noData);
        return std::nullopt;
    }
    return std::move(*rows);
}
