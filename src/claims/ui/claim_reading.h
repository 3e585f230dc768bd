#pragma once

#include "claims/claim_store.h"

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Reads a claim's prescriptions under the progress dialog. A failure, or a claim with no
// prescription ("اطلاعاتي با اين شرايط موجود نمي باشد"), is shown on `parent` and gives nothing.
std::optional<std::vector<claims::ClaimPrescription>> readClaim(
    QWidget* parent,
    const std::function<Result<std::vector<claims::ClaimPrescription>>(const claims::ClaimProgress&)>& read);
