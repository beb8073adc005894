// An adapter that stands for one protocol in the one request route and records what passes it,
// for the tests that check every question of a real session goes that way.
#pragma once

#include "core/KObject.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "dispatcher/VLSessionRequestHost.h"
#include "requesters/VLSessionRequest.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VLRemoteConnection;

K_CLASS_STATICS(RecordingRequestAdapter);

// An adapter that speaks for one protocol's connections (the test says which) and records what
// passes the one route: "ask FORM" for every request the host shows, "answer FORM" or "cancel
// FORM" for what the reply hands on, in that order. It never records a value, so a password
// cannot reach the record. The request's own reply still turns the answer into the protocol's call.
class RecordingRequestAdapter
    : public KInherits<VLSessionRequestAdapter, RecordingRequestAdapter_statics::typeNameVal> {
public:
    using Speaks = std::function<bool(VLSessionRequestHost*, VLRemoteConnection*)>;
    RecordingRequestAdapter(Speaks speaks, std::shared_ptr<std::vector<std::string>> record)
        : m_speaks(std::move(speaks)), m_record(std::move(record)) {}

    bool bind(VLSessionRequestHost* host, VLRemoteConnection* connection) override {
        return m_speaks(host, connection);
    }
    void asked(VLSessionRequest* request) override {
        const std::string form = request->form();
        m_record->push_back("ask " + form);
        KSmartPtr<VLSessionReply> inner(request->reply());
        std::shared_ptr<std::vector<std::string>> record = m_record;
        request->setReply(kNew<VLSessionReply>(
                              [inner, record, form](const VLSessionAnswer& answer) {
                                  record->push_back("answer " + form);
                                  inner->answer(answer);
                              },
                              [inner, record, form]() {
                                  record->push_back("cancel " + form);
                                  inner->cancel();
                              })
                              .get());
    }

    // Registers the recorder under a protocol's name for the test's scope.
    struct Registration {
        Registration(const char* name, Speaks speaks) : m_name(name) {
            std::shared_ptr<std::vector<std::string>> shared = record;
            VLSessionRequestAdapter::registerAdapter(m_name, [speaks, shared] {
                return KSmartPtr<VLSessionRequestAdapter>(kNew<RecordingRequestAdapter>(speaks, shared).get());
            });
        }
        ~Registration() { VLSessionRequestAdapter::unregisterAdapter(m_name); }
        std::vector<std::string> lines() const { return *record; }
        std::shared_ptr<std::vector<std::string>> record = std::make_shared<std::vector<std::string>>();

    private:
        std::string m_name;
    };

private:
    Speaks m_speaks;
    std::shared_ptr<std::vector<std::string>> m_record;
};
