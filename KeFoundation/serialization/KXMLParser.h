// Parses a whole XML document with expat, either into a tree of KXMLElement under a
// KXMLDocument or by reporting every element to an MXMLParserDelegate. One parser serves one
// parse.
//
// Documents come from the network (appcasts) and from files anyone may have written, so the
// parser refuses external entity declarations, bounds internal entity expansion and bounds
// element nesting; such a document fails like a malformed one.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

class KData;
class KMutableArray;
class KString;
class KXMLDocument;
class KXMLElement;
class MXMLParserDelegate;

K_CLASS_STATICS(KXMLParser);

class KXMLParser : public KInherits<KObject, KXMLParser_statics::typeNameVal> {
public:
    // Deeper documents are refused: the tree and the delegates' structures are taken apart
    // recursively.
    static constexpr int32_t kMaximumDepth = 256;

    explicit KXMLParser(KData* data);
    ~KXMLParser() override;

    static KSmartPtr<KXMLParser> parserWithData(KData* data);
    // Over the whole file; a file that cannot be read gives a parser without input.
    static KSmartPtr<KXMLParser> parserWithContentsOfFile(KString* path);
    void initWithData(KData* data);
    void initWithContentsOfFile(KString* path);

    // Builds the tree. 0; -1 without input, for empty input or a document expat or the
    // parser's bounds refuse (logged with expat's text and the byte index); KResultCancelled after
    // abortParsing.
    KResult parse();
    // Reports to the delegate (borrowed; the caller keeps it alive) instead of building a
    // tree; a failure goes to the delegate's parserErrorOccurred rather than to the log.
    KResult parseWithDelegate(MXMLParserDelegate* delegate);
    // The document made at the first start tag; after a failure it holds what was parsed.
    KSmartPtr<KXMLDocument> rootElement();
    // May come from another thread during a tree-mode parse, or from a delegate's handler.
    void abortParsing();

private:
    struct Handlers;
    friend struct Handlers;

    void startElement(const char* name, const char** attributes);
    void endElement(const char* name);
    void characterData(const char* bytes, int length);
    void entityDeclaration(bool external);
    // True when the event is to be ignored: the parse was aborted or refused.
    bool stopIfAborted();
    void refuse(const char* reason);

    KRecursiveMutex m_mutex;
    bool m_aborted;
    bool m_stopped;
    bool m_delegateMode;
    MXMLParserDelegate* m_delegate;
    KSmartPtr<KXMLDocument> m_root;
    KResult m_result;
    KSmartPtr<KMutableArray> m_elementStack;
    KSmartPtr<KXMLElement> m_currentElement;
    KSmartPtr<KData> m_input;
    // XML_Parser while a parse runs.
    void* m_expat;
    int32_t m_depth;
    // Why the parser stopped expat itself; null unless it did.
    const char* m_refusal;
};
