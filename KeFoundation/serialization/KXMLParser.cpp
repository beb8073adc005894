/*
 * Turns XML bytes into either a KXMLDocument tree or a series of delegate calls, with expat doing
 * the tokenizing. The input is stored first; parse then creates an expat parser for that run,
 * feeds it in chunks and frees it. Expat calls back through Handlers into the member functions,
 * which keep a stack of open elements in tree mode and forward events in delegate mode. Aborts and
 * refusals are recorded in members that the handlers check first and that parse turns into its
 * result.
 */
#include "serialization/KXMLParser.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "serialization/KXMLDocument.h"
#include "serialization/MXMLParserDelegate.h"

// The expat the program links is built with DTD support, which the entity-amplification
// guard belongs to; its public header declares the guard's setters only under this macro.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <climits>

namespace {

const char kModule[] = "KXMLParser";

#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
// The two setters used in parse came with expat 2.4; with an older header this macro stays
// undefined and the calls are left out.
#define K_XML_BOUNDS_AMPLIFICATION 1
// Expat counts every byte it processes, entity replacement text included; past the threshold
// the output may be at most this many times the input. Documents without entities stay at
// factor 1 and never notice.
const float kMaximumAmplification = 10.0f;
// Below this many processed bytes the factor is not checked. A 200,000-byte document may thus grow
// to 2,000,000 bytes, while one of 50,000 bytes may pass its tenfold 500,000 and is held at
// 1,048,576.
const unsigned long long kAmplificationThreshold = 1024 * 1024;
#endif

// XML_Parse takes an int length.
const uint64_t kLargestChunk = INT_MAX / 2;

XML_Parser expatOf(void* handle) { return static_cast<XML_Parser>(handle); }

}  // namespace

// Expat takes plain function pointers, so these are static and recover the parser from the user
// pointer set in parse. Being nested, they may call non-public members.
struct KXMLParser::Handlers {
    static void XMLCALL start(void* user, const XML_Char* name, const XML_Char** attributes) {
        static_cast<KXMLParser*>(user)->startElement(name, attributes);
    }
    static void XMLCALL end(void* user, const XML_Char* name) { static_cast<KXMLParser*>(user)->endElement(name); }
    static void XMLCALL characters(void* user, const XML_Char* bytes, int length) {
        static_cast<KXMLParser*>(user)->characterData(bytes, length);
    }
    static void XMLCALL entity(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                               const XML_Char* systemId, const XML_Char*, const XML_Char*) {
        // Expat passes a system identifier only for an external entity; an internal one comes with
        // its replacement text and a null here.
        static_cast<KXMLParser*>(user)->entityDeclaration(systemId != nullptr);
    }
};

KXMLParser::KXMLParser(KData* data)
    : m_aborted(false),
      m_stopped(false),
      m_delegateMode(false),
      m_delegate(nullptr),
      m_result(KResultOK),
      m_expat(nullptr),
      m_depth(0),
      m_refusal(nullptr) {
    initWithData(data);
}

KXMLParser::~KXMLParser() {
    if (m_expat)
        XML_ParserFree(expatOf(m_expat));
}

KSmartPtr<KXMLParser> KXMLParser::parserWithData(KData* data) { return kNew<KXMLParser>(data); }

KSmartPtr<KXMLParser> KXMLParser::parserWithContentsOfFile(KString* path) {
    KSmartPtr<KXMLParser> parser = kNew<KXMLParser>(nullptr);
    parser->initWithContentsOfFile(path);
    return parser;
}

// New input drops the earlier tree, the open-element stack and the last result, so nothing read
// from the old data remains reachable here.
void KXMLParser::initWithData(KData* data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_input = data;
    m_elementStack = KMutableArray::array();
    m_currentElement = nullptr;
    m_root = nullptr;
    m_result = KResultOK;
}

// A null path stores null input, which parse later reports as KResultFail.
void KXMLParser::initWithContentsOfFile(KString* path) {
    KSmartPtr<KMutableData> data = path ? KData::dataWithContentsOfFile(path) : nullptr;
    initWithData(data);
}

KResult KXMLParser::parse() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Missing or empty input fails before expat exists, so a delegate gets no error call in this
    // case, only the result.
    if (!m_input || m_input->length() == 0) {
        m_result = KResultFail;
        return m_result;
    }
    if (m_expat) {
        XML_ParserFree(expatOf(m_expat));
        m_expat = nullptr;
    }
    XML_Parser expat = XML_ParserCreate(nullptr);
    if (!expat) {
        m_result = KResultFail;
        return m_result;
    }
    // Kept in a member because stopIfAborted and refuse need the handle while expat is running.
    m_expat = expat;
    m_stopped = false;
    m_refusal = nullptr;
    // A run that was stopped midway leaves start tags without matching end tags, so the depth has
    // to begin at 0 again.
    m_depth = 0;
    XML_SetUserData(expat, this);
    XML_SetElementHandler(expat, Handlers::start, Handlers::end);
    XML_SetCharacterDataHandler(expat, Handlers::characters);
    XML_SetEntityDeclHandler(expat, Handlers::entity);
    // Never read an external DTD or parameter entity (expat's default, stated for the reader).
    XML_SetParamEntityParsing(expat, XML_PARAM_ENTITY_PARSING_NEVER);
#ifdef K_XML_BOUNDS_AMPLIFICATION
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(expat, kMaximumAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(expat, kAmplificationThreshold);
#endif

    // Expat runs without the mutex so that abortParsing can come in from another thread; the
    // handlers take it for their own work.
    const char* bytes = static_cast<const char*>(m_input->bytes());
    uint64_t remaining = m_input->length();
    enum XML_Status status = XML_STATUS_OK;
    m_mutex.unlock();
    do {
        // With 3,000,000,000 bytes of input this gives two chunks of 1,073,741,823 and a last one
        // of 852,516,354, each of which fits an int.
        uint64_t chunk = remaining < kLargestChunk ? remaining : kLargestChunk;
        remaining -= chunk;
        // The last argument is true only for the final chunk; it lets expat report a document that
        // ends with elements still open.
        status = XML_Parse(expat, bytes, static_cast<int>(chunk), remaining == 0);
        bytes += chunk;
    } while (status == XML_STATUS_OK && remaining > 0);
    // Balances the unlock above, since the locker releases the mutex once more on return.
    m_mutex.lock();

    KResult result = KResultOK;
    // Tested before the status, because stopping expat also makes XML_Parse return an error. An
    // abort is therefore reported as cancelled and not as a parse error, even when it arrives
    // after the last handler has run.
    if (m_aborted) {
        result = KResultCancelled;
    } else if (status != XML_STATUS_OK) {
        // After a refusal expat itself only knows that parsing was aborted, so the recorded reason
        // takes precedence.
        const char* reason = m_refusal ? m_refusal : XML_ErrorString(XML_GetErrorCode(expat));
        if (!reason)
            reason = "unknown error";
        if (m_delegateMode) {
            if (m_delegate)
                m_delegate->parserErrorOccurred(KString::stringWithUTF8String(reason));
        } else {
            logMessage(kModule, this, kLogDebug, "Parse error %s at %d", reason,
                       static_cast<int32_t>(XML_GetCurrentByteIndex(expat)));
        }
        result = KResultFail;
    }
    XML_ParserFree(expat);
    m_expat = nullptr;
    // A failed or cancelled run can leave open elements on the stack.
    m_elementStack->removeAllObjects();
    m_currentElement = nullptr;
    m_result = result;
    return result;
}

// Runs parse with events going to the delegate; the handlers return before touching the stack or
// m_root, so no tree is built. With a null delegate the events are dropped and only the result
// tells whether the document parsed.
KResult KXMLParser::parseWithDelegate(MXMLParserDelegate* delegate) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_delegateMode = true;
    m_delegate = delegate;
    KResult result = parse();
    m_delegateMode = false;
    m_delegate = nullptr;
    return result;
}

KSmartPtr<KXMLDocument> KXMLParser::rootElement() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_root;
}

// Only sets the flag. The next handler to run sees it and stops expat from inside a callback,
// which is where XML_StopParser is meant to be called.
void KXMLParser::abortParsing() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_aborted = true;
}

// True means that the calling handler must drop its event. Expat may still deliver some callbacks
// after XML_StopParser, so a refusal or an abort has to be tested every time.
bool KXMLParser::stopIfAborted() {
    if (m_refusal)
        return true;
    if (!m_aborted)
        return false;
    if (!m_stopped && m_expat) {
        // XML_FALSE makes the stop final, not a pause to resume from; m_stopped keeps later
        // callbacks from asking again.
        XML_StopParser(expatOf(m_expat), XML_FALSE);
        m_stopped = true;
    }
    return true;
}

// Keeps the pointer itself, which parse reads after expat has returned, so the reason must be a
// string that lives that long, such as a literal.
void KXMLParser::refuse(const char* reason) {
    m_refusal = reason;
    if (m_expat)
        XML_StopParser(expatOf(m_expat), XML_FALSE);
    m_stopped = true;
}

void KXMLParser::startElement(const char* name, const char** attributes) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (stopIfAborted())
        return;
    // Counted apart from the stack, which stays empty in delegate mode. An element at exactly
    // kMaximumDepth is accepted and the next one inside it is refused. For trees this also bounds
    // the recursion in KXMLNode::XMLStringWithEncoding.
    if (++m_depth > kMaximumDepth) {
        refuse("elements nested too deeply");
        return;
    }
    KSmartPtr<KString> elementName = KString::stringWithUTF8String(name);
    if (!elementName)
        elementName = KSTR("");
    KSmartPtr<KXMLElement> element = KXMLElement::elementWithName(elementName);
    KSmartPtr<KMutableDictionary> elementAttributes = element->attributes();
    // Expat lists names and values in turn and ends with a null: "a", "1", "b", "2", null makes
    // two passes.
    for (const char** pair = attributes; pair && pair[0] && pair[1]; pair += 2) {
        KSmartPtr<KString> key = KString::stringWithUTF8String(pair[0]);
        KSmartPtr<KString> value = KString::stringWithUTF8String(pair[1]);
        if (key && value)
            elementAttributes->setObjectForKey(value, key);
    }
    m_currentElement = element;
    if (m_delegateMode) {
        if (m_delegate)
            m_delegate->parserDidStartElement(elementName, elementAttributes);
        return;
    }
    if (m_elementStack->count() > 0) {
        // Attaching at the start tag, before any descendants are read, keeps siblings in document
        // order.
        if (KXMLNode* parent = kQueryClass<KXMLNode>(m_elementStack->lastObject()))
            parent->children()->addObject(element);
    } else if (!m_root) {
        // The stack holds the element and not this document; later children still reach the
        // document because both share one child array.
        m_root = KXMLDocument::initWithElement(element);
    }
    m_elementStack->addObject(element);
}

void KXMLParser::endElement(const char* name) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (stopIfAborted())
        return;
    m_depth--;
    if (m_delegateMode) {
        if (m_delegate) {
            KSmartPtr<KString> elementName = KString::stringWithUTF8String(name);
            m_delegate->parserDidEndElement(elementName ? elementName : KSTR(""));
        }
        return;
    }
    if (m_elementStack->count() > 0)
        m_elementStack->removeLastObject();
    // The parent becomes current again, so that text after a child's end tag goes to the parent.
    if (m_elementStack->count() > 0)
        m_currentElement = kQueryClass<KXMLElement>(m_elementStack->lastObject());
    else
        m_currentElement = nullptr;
}

// Expat may split one stretch of text over several calls, so the pieces are joined here. For an
// inner element <a>x<b/>z</a>, "x" and "z" arrive separately and a's value becomes "xz".
void KXMLParser::characterData(const char* bytes, int length) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (stopIfAborted() || length <= 0)
        return;
    // The bytes have no terminating zero, so the length must be passed along.
    KSmartPtr<KString> chunk = KString::stringWithBytes(bytes, static_cast<uint64_t>(length), KStringEncodingUTF8);
    if (!chunk)
        return;
    if (m_delegateMode) {
        if (m_delegate)
            m_delegate->parserFoundCharacters(chunk);
        return;
    }
    if (!m_currentElement)
        return;
    // The parser made every value it appends to, as a mutable string of its own.
    KSmartPtr<KString> value = m_currentElement->value();
    if (KMutableString* text = value ? kQueryClass<KMutableString>(value) : nullptr)
        text->appendString(chunk);
    else
        m_currentElement->setValue(KMutableString::mutableStringWithString(chunk));
}

// Called when an entity is declared, so an external one ends the parse even if the text never
// refers to it.
void KXMLParser::entityDeclaration(bool external) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (stopIfAborted())
        return;
    // An external entity would pull in a local file or a URL named by whoever wrote the
    // document; no format this parser reads needs one.
    if (external)
        refuse("external entities are not accepted");
}
