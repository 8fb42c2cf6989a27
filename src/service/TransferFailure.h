#pragma once

#include <string>

namespace orlo::service {

// Why a transfer to the platform service brought no answer.
struct TransferFailure {
    enum class Kind {
        None,        // an answer arrived (it may still be unusable)
        NotSent,     // the request never reached the service: no connection, no handle
        AnswerLost,  // the request went out but no whole answer came back: it may have taken effect
        CertificateUntrusted,     // https: no trusted authority signed the server's certificate,
                                  // or it expired; nothing was sent
        CertificateHostMismatch,  // https: a trusted certificate for another host; nothing sent
        CaFileUnreadable,         // the extra CA file (ORLO_CA_FILE) could not be read
    };
    Kind kind = Kind::None;
    // The host asked for (certificate failures), or the CA file (CaFileUnreadable).
    std::string subject;
    // For people, in English: "the server's certificate is not trusted: HOST (REASON)", "the
    // certificate does not match the host: HOST" or "the CA file cannot be read: PATH"; empty for
    // the other kinds.
    std::string text;

    bool IsCertificateFailure() const {
        return kind == Kind::CertificateUntrusted || kind == Kind::CertificateHostMismatch ||
               kind == Kind::CaFileUnreadable;
    }
};

// The failure of the calling thread's most recent transfer (`ClientRequest::Post`): Kind::None
// after one that brought an answer. Every thread keeps its own, so whoever called a request
// routine (or a ServiceClient operation) reads the cause of a NoAnswer right after it returned.
TransferFailure LastTransferFailure();

}  // namespace orlo::service
