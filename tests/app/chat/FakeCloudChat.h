// The chat side of the tests' cloud service: accounts told apart by the first folder of the
// request path ("/a/chat" is account "a"), one chat between every two accounts, the messages
// with their uids, statuses and hashes, typing, delivered and read notices passed on to the other
// side, history pages and the "machinelistupdate" long poll that carries the pushes. A test can
// have the answer to the next message request dropped (the connection goes away before "sent").
#pragma once

#include "../../KeModules/FakeCloudService.h"
#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakecloud {

class Chat {
public:
    struct Message {
        int64_t uid;
        std::string from;
        std::string hash;
        KSmartPtr<KString> body;
        int status;
        double ts;
    };

    // `accounts` are the path folders, each with the uid and name the service gives it; every
    // pair shares the chat "chat-<first>-<second>".
    explicit Chat(Service& service, std::vector<std::string> accounts) : m_accounts(std::move(accounts)) {
        service.setHandler([this](const Request& request, Reply* reply) { return handle(request, reply); });
    }

    static std::string uidOf(const std::string& account) { return "user-" + account; }
    static std::string chatOf(const std::string& first, const std::string& second) {
        return first < second ? "chat-" + first + "-" + second : "chat-" + second + "-" + first;
    }

    void dropNextMessageReply() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dropNextMessageReply = true;
    }
    // Pushes an answer of the update channel to `account` as it stands.
    void pushRaw(const std::string& account, KDictionary* answer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pushes[account].push_back(answer);
    }
    std::vector<Message> messages(const std::string& chat) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages[chat];
    }
    // The bodies of `account`'s long-poll requests so far, in order.
    std::vector<KSmartPtr<KDictionary>> polls(const std::string& account) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_polls[account];
    }
    // Adds a message as if sent earlier from `account`.
    void addOldMessage(const std::string& account, const std::string& other, const std::string& body, double ts) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages[chatOf(account, other)].push_back(
            {++m_lastUID, uidOf(account), "", KString::stringWithUTF8String(body.c_str()), 2, ts});
    }

private:
    static KSmartPtr<KString> text(const std::string& value) { return KString::stringWithUTF8String(value.c_str()); }
    template <class T>
    static T* value(KDictionary* dictionary, const char* key) {
        KSmartPtr<KObject> object = dictionary ? dictionary->objectForKey(KString::constantString(key)) : nullptr;
        return object ? kQueryClass<T>(static_cast<MObject*>(object.get())) : nullptr;
    }
    static KSmartPtr<KMutableDictionary> ok() {
        KSmartPtr<KMutableDictionary> answer = KMutableDictionary::dictionary();
        answer->setObjectForKey(KNumber::numberWithInt(0), KSTR("status"));
        return answer;
    }
    static KSmartPtr<KMutableDictionary> packet(const char* tag, const std::string& chat, KArray* content) {
        KSmartPtr<KMutableDictionary> answer = ok();
        answer->setObjectForKey(KString::stringWithUTF8String(tag), KSTR("tag"));
        if (!chat.empty())
            answer->setObjectForKey(text(chat), KSTR("chatuid"));
        answer->setObjectForKey(content, KSTR("content"));
        return answer;
    }
    KSmartPtr<KDictionary> element(const Message& message) {
        KSmartPtr<KMutableDictionary> element = KMutableDictionary::dictionary();
        element->setObjectForKey(KNumber::numberWithLongLong(message.uid), KSTR("uid"));
        element->setObjectForKey(text(message.from), KSTR("from"));
        element->setObjectForKey(text("Name " + message.from), KSTR("username"));
        element->setObjectForKey(message.body, KSTR("body"));
        if (!message.hash.empty())
            element->setObjectForKey(text(message.hash), KSTR("hash"));
        element->setObjectForKey(KNumber::numberWithInt(message.status), KSTR("status"));
        element->setObjectForKey(KDate::dateWithTimeIntervalSince1970(message.ts), KSTR("ts"));
        return element;
    }
    std::string peerIn(const std::string& chat, const std::string& account) {
        for (const std::string& other : m_accounts)
            if (other != account && chatOf(account, other) == chat)
                return other;
        return std::string();
    }
    void push(const std::string& account, KDictionary* answer) {
        KSmartPtr<KMutableDictionary> pushed(kQueryClass<KMutableDictionary>(answer->mutableCopy().get()));
        pushed->setObjectForKey(KSTR("chat"), KSTR("msgtype"));
        m_pushes[account].push_back(pushed);
    }

    bool handle(const Request& request, Reply* reply) {
        const size_t slash = request.path.find('/', 1);
        if (slash == std::string::npos)
            return false;
        const std::string account = request.path.substr(1, slash - 1);
        const std::string method = request.path.substr(slash + 1);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (method == "machinelist") {
            KSmartPtr<KMutableDictionary> list = ok();
            list->setObjectForKey(KMutableArray::array(), KSTR("machines"));
            *reply = plistReply(list);
            return true;
        }
        if (method == "machinelistupdate") {
            KSmartPtr<KDictionary> body = request.params();
            m_polls[account].push_back(body ? body : KSmartPtr<KDictionary>(KMutableDictionary::dictionary().get()));
            auto& queue = m_pushes[account];
            if (queue.empty()) {
                KSmartPtr<KMutableDictionary> none = ok();
                none->setObjectForKey(KSTR("none"), KSTR("msgtype"));
                *reply = plistReply(none);
                reply->delayMs = 30;
            } else {
                *reply = plistReply(queue.front());
                queue.pop_front();
            }
            return true;
        }
        if (method != "chat")
            return false;
        KSmartPtr<KDictionary> params = request.params();
        KString* tag = value<KString>(params, "tag");
        KArray* content = value<KArray>(params, "content");
        KString* chatUID = value<KString>(params, "chatuid");
        const std::string chat = chatUID ? chatUID->UTF8String() : std::string();
        const std::string self = uidOf(account);
        KSmartPtr<KDictionary> answer = ok();
        bool drop = false;
        if (tag && content && tag->isEqual(KSTR("iq"))) {
            KDictionary* query =
                content->count() ? kQueryClass<KDictionary>(content->objectPointerAtIndex(0)) : nullptr;
            KString* name = value<KString>(query, "query");
            const std::string q = name ? name->UTF8String() : std::string();
            if (q == "get-chats")
                answer = chats(account);
            else if (q == "get-history") {
                KString* historyChat = value<KString>(query, "chatuid");
                KNumber* from = value<KNumber>(query, "from");
                KNumber* count = value<KNumber>(query, "count");
                const std::string c = historyChat ? historyChat->UTF8String() : std::string();
                KSmartPtr<KMutableArray> page = KMutableArray::array();
                const int64_t before = from && from->longLongValue() > 0 ? from->longLongValue() : INT64_MAX;
                const auto& held = m_messages[c];
                for (auto it = held.rbegin(); it != held.rend(); ++it)
                    if (it->uid < before && page->count() < static_cast<uint64_t>(count ? count->longLongValue() : 30))
                        page->addObject(element(*it));
                answer = packet("message", c, page);
            }
        } else if (tag && content && tag->isEqual(KSTR("message")) && !chat.empty()) {
            KSmartPtr<KMutableArray> uids = KMutableArray::array();
            KSmartPtr<KMutableArray> tmpUIDs = KMutableArray::array();
            KSmartPtr<KMutableArray> added = KMutableArray::array();
            auto& held = m_messages[chat];
            for (uint64_t i = 0; i < content->count(); ++i) {
                KDictionary* sent = kQueryClass<KDictionary>(content->objectPointerAtIndex(i));
                KString* body = value<KString>(sent, "body");
                KString* hash = value<KString>(sent, "hash");
                KNumber* tmpUID = value<KNumber>(sent, "tmpuid");
                if (!body || !hash || !tmpUID)
                    continue;
                // A message sent again (its hash is known) keeps its first uid.
                int64_t uid = 0;
                for (const Message& message : held)
                    if (message.hash == hash->UTF8String())
                        uid = message.uid;
                if (uid == 0) {
                    held.push_back(
                        {++m_lastUID, self, hash->UTF8String(), body, 0, KDate::currentTimeIntervalSince1970()});
                    uid = m_lastUID;
                    added->addObject(element(held.back()));
                }
                uids->addObject(KNumber::numberWithLongLong(uid));
                tmpUIDs->addObject(tmpUID);
            }
            if (added->count())
                push(peerIn(chat, account), packet("message", chat, added));
            KSmartPtr<KMutableDictionary> sentNotice = KMutableDictionary::dictionary();
            sentNotice->setObjectForKey(KSTR("sent"), KSTR("type"));
            sentNotice->setObjectForKey(uids, KSTR("uids"));
            sentNotice->setObjectForKey(tmpUIDs, KSTR("tmpuids"));
            answer = packet("presence", chat, KArray::arrayWithObject(sentNotice));
            drop = m_dropNextMessageReply;
            m_dropNextMessageReply = false;
        } else if (tag && content && tag->isEqual(KSTR("presence")) && !chat.empty()) {
            KDictionary* notice =
                content->count() ? kQueryClass<KDictionary>(content->objectPointerAtIndex(0)) : nullptr;
            KString* type = value<KString>(notice, "type");
            KArray* uids = value<KArray>(notice, "uids");
            const int status = type && type->isEqual(KSTR("read")) ? 2 : 1;
            if (type && uids && !type->isEqual(KSTR("typing")))
                for (uint64_t i = 0; i < uids->count(); ++i)
                    for (Message& message : m_messages[chat])
                        if (KNumber* uid = kQueryClass<KNumber>(uids->objectPointerAtIndex(i)))
                            if (message.uid == uid->longLongValue())
                                message.status = status;
            push(peerIn(chat, account), packet("presence", chat, content));
        }
        *reply = plistReply(answer.get());
        reply->drop = drop;
        return true;
    }

    KSmartPtr<KDictionary> chats(const std::string& account) {
        KSmartPtr<KMutableArray> list = KMutableArray::array();
        KSmartPtr<KMutableDictionary> users = KMutableDictionary::dictionary();
        for (const std::string& other : m_accounts) {
            if (other == account)
                continue;
            KSmartPtr<KMutableDictionary> participant = KMutableDictionary::dictionary();
            participant->setObjectForKey(text(uidOf(other)), KSTR("uid"));
            KSmartPtr<KMutableDictionary> chat = KMutableDictionary::dictionary();
            chat->setObjectForKey(text(chatOf(account, other)), KSTR("chatuid"));
            chat->setObjectForKey(KArray::arrayWithObject(participant), KSTR("participants"));
            chat->setObjectForKey(KNumber::numberWithInt(0), KSTR("counter"));
            list->addObject(chat);
            KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
            info->setObjectForKey(text("Name " + uidOf(other)), KSTR("name"));
            users->setObjectForKey(KDictionary::dictionaryWithObjectForKey(info, KSTR("info")), text(uidOf(other)));
        }
        KSmartPtr<KMutableDictionary> result = KMutableDictionary::dictionary();
        result->setObjectForKey(KSTR("set-chats"), KSTR("query"));
        result->setObjectForKey(text(uidOf(account)), KSTR("selfuid"));
        result->setObjectForKey(users, KSTR("users"));
        result->setObjectForKey(list, KSTR("chats"));
        return packet("iq", std::string(), KArray::arrayWithObject(result));
    }

    std::vector<std::string> m_accounts;
    std::mutex m_mutex;
    int64_t m_lastUID = 100;
    bool m_dropNextMessageReply = false;
    std::map<std::string, std::vector<Message>> m_messages;
    std::map<std::string, std::deque<KSmartPtr<KDictionary>>> m_pushes;
    std::map<std::string, std::vector<KSmartPtr<KDictionary>>> m_polls;
};

}  // namespace fakecloud
