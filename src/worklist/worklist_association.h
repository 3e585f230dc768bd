#pragma once

#include "worklist/worklist_server.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scpthrd.h>

#include <QString>

// One association with a device, on DCMTK's service class provider: the C-ECHO and worklist
// C-FIND requests it answers, and what happened, for the service's log line. run() serves the
// association request received on one connection, in the calling thread, and returns when the
// association ended.
class WorklistAssociation : public DcmThreadSCP {
public:
    struct Outcome {
        QString callingAeTitle, calledAeTitle;
        int echoes = 0;
        int finds = 0;
        int items = 0;
        int refused = 0;     // requests answered with a refusal or failure status
        QString lastRefusal; // why the last of them was refused
        QString end;         // released, aborted, refused, or the network's reason
        bool accepted = false;  // the association was acknowledged
    };

    WorklistAssociation(const WorklistServer::Config& config, const WorklistServer::Source& source);

    const Outcome& outcome() const { return outcome_; }
    // Records how the association ended when DCMTK's listen() gave a reason of its own.
    void noteEnd(const QString& reason);

protected:
    OFCondition handleIncomingCommand(T_DIMSE_Message* message, const DcmPresentationContextInfo& context) override;
    void notifyAssociationRequest(const T_ASC_Parameters& params, DcmSCPActionType& desiredAction) override;
    OFBool checkCalledAETitleAccepted(const OFString& calledAE) override;
    void notifyAssociationAcknowledge() override;
    void notifyReleaseRequest() override;
    void notifyAbortRequest() override;
    void notifyDIMSEError(const OFCondition& cond) override;

private:
    OFCondition answerFind(T_DIMSE_C_FindRQ& request, const DcmPresentationContextInfo& context);
    OFCondition refuseFind(T_ASC_PresentationContextID id, const T_DIMSE_C_FindRQ& request, Uint16 status,
                           const QString& reason);
    // Reads and drops the data set that follows a request this service does not take.
    void discardDataSet(T_ASC_PresentationContextID id, bool hasDataSet);

    const WorklistServer::Config& config_;
    const WorklistServer::Source& source_;
    Outcome outcome_;
};
