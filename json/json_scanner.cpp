// The JSON scanner. Text is collected between double quotes and, after a colon, as a bare
// value; braces, brackets, commas, quotes and line feeds drive the events.
#include "json_scanner.h"

#include "allocation.h"
#include "json_runs.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t NEW_TEXT_CAPACITY = 64;

// Sets the error that ends the scan, with the line it arose on.
void fail(JsonScanner* scanner, int32_t code)
{
    scanner->errorCode = code;
    scanner->errorLine = scanner->lineCount;
}

// An empty text without storage.
void initTextBuffer(TextBuffer* buffer)
{
    buffer->text = nullptr;
    buffer->length = 0;
    buffer->capacity = 0;
    buffer->view = nullptr;
}

void releaseTextStorage(TextBuffer* buffer)
{
    releaseMemory(buffer->text);
    initTextBuffer(buffer);
}

void emptyText(TextBuffer* buffer)
{
    buffer->length = 0;
    if (buffer->text != nullptr) {
        buffer->text[0] = '\0';
    }
    buffer->view = nullptr;
}

// Makes room for needed characters and the NUL; false when the storage cannot grow. The
// capacity starts at NEW_TEXT_CAPACITY and doubles as often as appending the bytes one at a
// time would double it.
bool growText(TextBuffer* buffer, int64_t needed)
{
    int64_t capacity = buffer->capacity > 0 ? buffer->capacity : NEW_TEXT_CAPACITY;
    while (needed >= capacity) {
        capacity *= 2;
    }
    if (capacity >= INT32_MAX) {
        return false;
    }
    auto* text = static_cast<char*>(resizeMemory(buffer->text, static_cast<size_t>(capacity) + 1));
    if (text == nullptr) {
        return false;
    }
    buffer->text = text;
    buffer->capacity = static_cast<int32_t>(capacity);
    return true;
}

// Copies the characters of a view into the storage; false when the storage cannot grow, and
// the text is then unchanged.
bool copyViewToStorage(TextBuffer* buffer)
{
    if (buffer->length >= buffer->capacity && !growText(buffer, buffer->length)) {
        return false;
    }
    std::memcpy(buffer->text, buffer->view, static_cast<size_t>(buffer->length));
    buffer->text[buffer->length] = '\0';
    buffer->view = nullptr;
    return true;
}

// The characters, wherever they are; the empty text when there are none and no storage.
const char* charactersOf(const TextBuffer* buffer)
{
    if (buffer->view != nullptr) {
        return buffer->view;
    }
    return buffer->text != nullptr ? buffer->text : "";
}

// Appends the count bytes at bytes, which lie in the scanned text; false when the storage
// cannot grow, and the text is then unchanged.
inline bool appendText(TextBuffer* buffer, const char* bytes, int32_t count)
{
    if (buffer->length == 0) {
        buffer->view = bytes;
        buffer->length = count;
        return true;
    }
    if (buffer->view != nullptr) {
        if (buffer->view + buffer->length == bytes) {
            buffer->length += count;
            return true;
        }
        if (!copyViewToStorage(buffer)) {
            return false;
        }
    }
    int64_t needed = static_cast<int64_t>(buffer->length) + count;
    if (needed >= buffer->capacity && !growText(buffer, needed)) {
        return false;
    }
    std::memcpy(buffer->text + buffer->length, bytes, static_cast<size_t>(count));
    buffer->length += count;
    buffer->text[buffer->length] = '\0';
    return true;
}

void appendTo(JsonScanner* scanner, TextBuffer* buffer, const char* bytes, int32_t count)
{
    if (!appendText(buffer, bytes, count)) {
        fail(scanner, SCAN_ERR_NO_MEMORY);
    }
}

// Puts the characters into the buffer's own storage, NUL-terminated, for a caller that needs
// them so: a level's name outlives the stretch of text it was seen in.
bool terminateInStorage(JsonScanner* scanner, TextBuffer* buffer)
{
    bool stored = buffer->view != nullptr ? copyViewToStorage(buffer)
                                          : buffer->text != nullptr || growText(buffer, 0);
    if (!stored) {
        fail(scanner, SCAN_ERR_NO_MEMORY);
        return false;
    }
    if (buffer->length == 0) {
        buffer->text[0] = '\0';  // storage that has just been made holds no terminator yet
    }
    return true;
}

// The first character after position that is not a blank, or the NUL at the end.
char nextNonBlank(const char* text, int32_t position, int32_t length)
{
    int32_t at = position + 1;
    while (at < length && isScanBlank(text[at])) {
        ++at;
    }
    return at < length ? text[at] : '\0';
}

// The first character before position that is not a blank, or -1 past the beginning.
int previousNonBlank(const char* text, int32_t position)
{
    int32_t at = lastNonBlankAtOrBefore(text, position - 1);
    return at >= 0 ? static_cast<unsigned char>(text[at]) : -1;
}

// Tells the note callback of text passed over, with the pending key.
void tellPassedOver(JsonScanner* scanner, ScanNote what)
{
    if (scanner->onNote != nullptr && terminateInStorage(scanner, scanner->keyText)) {
        scanner->onNote(scanner->userData, what, scanner->lineCount, scanner->keyText->text);
    }
}

// Tells of dropped bytes unless they are all blanks.
void noteDroppedText(JsonScanner* scanner, const char* text, int32_t first, int32_t last)
{
    if (scanner->onNote == nullptr) {
        return;
    }
    for (int32_t at = first; at <= last; ++at) {
        if (text[at] != ' ' && text[at] != '\t') {
            tellPassedOver(scanner, NOTE_DROPPED_TEXT);
            return;
        }
    }
}

void resetPairState(JsonScanner* scanner)
{
    scanner->inString = 0;
    scanner->inValue = 0;
    scanner->inBareValue = 0;
    scanner->valueStarted = 0;
    emptyText(scanner->keyText);
    emptyText(scanner->valueText);
}

// Delivers the pending pair; fails, changing nothing, while a string is open.
void flushPair(JsonScanner* scanner)
{
    if (scanner->inString != 0) {
        fail(scanner, SCAN_ERR_OPEN_STRING);
        return;
    }
    TextBuffer* key = scanner->keyText;
    TextBuffer* value = scanner->valueText;
    if (scanner->inBareValue != 0) {
        // a bare value runs to the end of its line; the blanks before that end are not its text
        const char* characters = charactersOf(value);
        while (value->length > 0 &&
               (characters[value->length - 1] == ' ' || characters[value->length - 1] == '\t')) {
            value->length -= 1;
        }
        if (value->view == nullptr && value->text != nullptr) {
            value->text[value->length] = '\0';
        }
    }
    if ((key->length != 0 || value->length != 0) && scanner->onPair != nullptr) {
        scanner->onPair(scanner->userData, charactersOf(key), key->length, charactersOf(value),
                        value->length);
    }
    resetPairState(scanner);
}

void openBracket(JsonScanner* scanner, CharacterClass bracketClass)
{
    RecordArray* stack = &scanner->nameStack;
    if (stack->count == MAX_JSON_DEPTH) {
        // going on would file the values that follow under the wrong level
        std::fputs("Error: stack overflow\n", stderr);
        fail(scanner, SCAN_ERR_TOO_DEEP);
        return;
    }
    // a level's slot keeps the storage of the last level closed at that depth (a removed last
    // record stays where the next append finds it), so nesting costs an allocation only once
    auto* slot = static_cast<TextBuffer*>(appendRecord(stack));
    // the key text becomes the level's name without a copy, and the slot's storage, if it has
    // any yet, the key's
    if (!terminateInStorage(scanner, scanner->keyText)) {
        removeRecord(stack, stack->count - 1);
        return;
    }
    TextBuffer spare = *slot;
    *slot = *scanner->keyText;
    *scanner->keyText = spare;
    emptyText(scanner->keyText);
    if (bracketClass != CC_OPEN_BRACE && bracketClass != CC_OPEN_BRACKET) {
        fail(scanner, SCAN_ERR_BRACKET_KIND);  // never: the scan loop passes only brackets
        return;
    }
    if (scanner->onBegin != nullptr) {
        scanner->onBegin(scanner->userData, slot->text,
                         bracketClass == CC_OPEN_BRACE ? KIND_OBJECT : KIND_ARRAY);
    }
    resetPairState(scanner);
}

void closeBracket(JsonScanner* scanner, CharacterClass bracketClass)
{
    RecordArray* stack = &scanner->nameStack;
    const char* name = nullptr;
    if (stack->count == 0) {
        std::fputs("Error: stack underflow\n", stderr);
    } else {
        name = static_cast<TextBuffer*>(removeRecord(stack, stack->count - 1))->text;
    }
    if (bracketClass != CC_CLOSE_BRACE && bracketClass != CC_CLOSE_BRACKET) {
        fail(scanner, SCAN_ERR_BRACKET_KIND);  // never: the scan loop passes only brackets
        return;
    }
    if (name != nullptr && scanner->onEnd != nullptr) {
        scanner->onEnd(scanner->userData, name,
                       bracketClass == CC_CLOSE_BRACE ? KIND_OBJECT : KIND_ARRAY);
    }
    resetPairState(scanner);
}

void closeLevel(JsonScanner* scanner, CharacterClass bracketClass)
{
    if (scanner->inValue != 0) {
        flushPair(scanner);
    }
    // closed even when that flush failed, so the level still ends
    closeBracket(scanner, bracketClass);
}

// A comma ends a pair when a line break or a string follows it, inside quotes as outside.
void applyCommaRule(JsonScanner* scanner, const char* text, int32_t position, int32_t length)
{
    char after = text[position + 1];
    if (after == '\r' || after == '\n' || nextNonBlank(text, position, length) == '"') {
        flushPair(scanner);
    } else if (scanner->inValue != 0) {
        appendTo(scanner, scanner->valueText, text + position, 1);
    } else {
        fail(scanner, SCAN_ERR_STRAY_COMMA);
    }
}

// Appends the run of text bytes that starts at position; returns the run's last position.
int32_t collectRun(JsonScanner* scanner, TextBuffer* target, const char* text, int32_t position,
                   int32_t length)
{
    int32_t end = endOfTextRun(text, position + 1, length);
    appendTo(scanner, target, text + position, end - position);
    return end - 1;
}

// A string has just opened at position; its text starts with the run after the quote.
// Returns the last position handled.
int32_t openString(JsonScanner* scanner, const char* text, int32_t position, int32_t length)
{
    scanner->inString = 1;
    scanner->valueStarted |= scanner->inValue;
    if (position + 1 < length &&
        scanner_detail::TEXT_RUN_TABLE[static_cast<unsigned char>(text[position + 1])]) {
        TextBuffer* target = scanner->inValue != 0 ? scanner->valueText : scanner->keyText;
        return collectRun(scanner, target, text, position + 1, length);
    }
    return position;
}

// Returns the last position handled.
int32_t applyQuoteRule(JsonScanner* scanner, const char* text, int32_t position, int32_t length)
{
    if (scanner->inString == 0) {
        int previous = previousNonBlank(text, position);
        if (previous != ',' && previous != ':' && previous != '{' && previous != '[') {
            scanner->inString = 1;
            fail(scanner, SCAN_ERR_MISPLACED_QUOTE);
            return position;
        }
        return openString(scanner, text, position, length);
    }
    scanner->inString = 0;
    char next = nextNonBlank(text, position, length);
    if (next == '}' || next == ']') {
        flushPair(scanner);
    }
    return position;
}

// A colon outside strings and bare values starts the value; what follows it after blanks is
// handled here when it opens a string or a bare value. Returns the last position handled.
int32_t applyColonRule(JsonScanner* scanner, const char* text, int32_t position, int32_t length)
{
    scanner->inValue = 1;
    int32_t at = position + 1;
    // spaces and tabs after a colon are dropped, carriage returns everywhere
    while (at < length && scanner_detail::INDENTATION_TABLE[static_cast<unsigned char>(text[at])]) {
        ++at;
    }
    if (at == length) {
        return at - 1;
    }
    if (text[at] == '"') {
        return openString(scanner, text, at, length);  // the colon is its previous non-blank
    }
    if (scanner_detail::DROPPED_RUN_TABLE[static_cast<unsigned char>(text[at])]) {
        scanner->inBareValue = 1;  // an unquoted value such as 2.5 or true
        scanner->valueStarted = 1;
        return collectRun(scanner, scanner->valueText, text, at, length);
    }
    return at - 1;
}

// Returns the last position handled.
int32_t applyLineFeedRule(JsonScanner* scanner, const char* text, int32_t position, int32_t length)
{
    if (scanner->inValue != 0) {
        // a key may end its line while the object or array it names opens on the next one
        char next = nextNonBlank(text, position, length);
        if (next != '{' && next != '[') {
            if (next == '"' && scanner->valueStarted == 0 && scanner->inString == 0) {
                tellPassedOver(scanner, NOTE_VALUE_ON_NEXT_LINE);
            }
            flushPair(scanner);
        }
    }
    // counted after the pair it ends, so that the pair's callback sees the pair's own line;
    // also after a failed flush, which ends the scan with this line feed counted
    scanner->lineCount += 1;
    if (scanner->inString != 0 || scanner->inBareValue != 0) {
        return position;
    }
    // the indentation of the next line: outside texts these bytes would be dropped one run at
    // a time, with nothing to tell
    return endOfIndentation(text, position + 1, length) - 1;
}

// An ordinary byte, or a colon inside a string or a bare value: collected inside a string or a
// bare value, dropped elsewhere. Returns the last position handled.
int32_t applyTextRule(JsonScanner* scanner, const char* text, int32_t position, int32_t length)
{
    if (scanner->inString != 0) {
        TextBuffer* target = scanner->inValue != 0 ? scanner->valueText : scanner->keyText;
        return collectRun(scanner, target, text, position, length);
    }
    if (scanner->inBareValue != 0) {
        return collectRun(scanner, scanner->valueText, text, position, length);
    }
    // outside quotes and values text is dropped, up to the next colon or structure: a bare
    // value starts at its colon, and what follows a closing quote is not the value
    int32_t end = endOfDroppedRun(text, position + 1, length);
    noteDroppedText(scanner, text, position, end - 1);
    return end - 1;
}

}  // namespace

void initJsonScanner(JsonScanner* scanner)
{
    scanner->errorCode = SCAN_OK;
    scanner->lineCount = 0;
    scanner->errorLine = 0;
    scanner->inString = 0;
    scanner->inValue = 0;
    scanner->inBareValue = 0;
    scanner->valueStarted = 0;
    initTextBuffer(&scanner->keyBuffer);
    initTextBuffer(&scanner->valueBuffer);
    scanner->keyText = &scanner->keyBuffer;
    scanner->valueText = &scanner->valueBuffer;
    for (TextBuffer& slot : scanner->nameSlots) {
        initTextBuffer(&slot);
    }
    // the stack never grows: its records are the scanner's own slots
    scanner->nameStack.count = 0;
    scanner->nameStack.capacity = MAX_JSON_DEPTH;
    scanner->nameStack.items = scanner->nameSlots;
    scanner->nameStack.recordSize = sizeof(TextBuffer);
    scanner->nameStack.sortedBy = nullptr;
    scanner->onBegin = nullptr;
    scanner->onEnd = nullptr;
    scanner->onPair = nullptr;
    scanner->onNote = nullptr;
}

int32_t scanJsonText(JsonScanner* scanner, const char* text, int32_t length)
{
    // the terminating NUL is an ordinary byte that changes nothing, so the loop stops before it
    for (int32_t position = 0; position < length && scanner->errorCode == SCAN_OK; ++position) {
        CharacterClass characterClass = classOfByte(static_cast<unsigned char>(text[position]));
        switch (characterClass) {
        case CC_OPEN_BRACE:
        case CC_OPEN_BRACKET:
            // braces and brackets are structure inside quotes too
            openBracket(scanner, characterClass);
            break;
        case CC_CLOSE_BRACE:
        case CC_CLOSE_BRACKET: closeLevel(scanner, characterClass); break;
        case CC_COLON:
            if (scanner->inString != 0 || scanner->inBareValue != 0) {
                position = applyTextRule(scanner, text, position, length);  // 12:30 stays whole
            } else {
                position = applyColonRule(scanner, text, position, length);
            }
            break;
        case CC_COMMA: applyCommaRule(scanner, text, position, length); break;
        case CC_QUOTE: position = applyQuoteRule(scanner, text, position, length); break;
        case CC_LINE_FEED: position = applyLineFeedRule(scanner, text, position, length); break;
        case CC_CARRIAGE_RETURN: break;  // dropped everywhere, inside strings too
        case CC_BACKSLASH:
        case CC_SLASH:
        case CC_BACKSPACE:
        case CC_FORM_FEED:
        case CC_TAB:
        case CC_LETTER_U:
        case CC_OTHER: position = applyTextRule(scanner, text, position, length); break;
        }
    }
    return scanner->errorCode;
}

void releaseJsonScanner(JsonScanner* scanner)
{
    // every slot, open or not, may hold storage; those never used hold none. A slot's storage
    // may be any of them after the swaps of openBracket: each is released once, where it lies
    for (TextBuffer& slot : scanner->nameSlots) {
        if (slot.text != nullptr) {
            releaseTextStorage(&slot);
        }
    }
    releaseTextStorage(&scanner->keyBuffer);
    releaseTextStorage(&scanner->valueBuffer);
    scanner->nameStack.count = 0;
}
