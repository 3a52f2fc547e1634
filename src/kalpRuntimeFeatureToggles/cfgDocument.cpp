// The document model of the settings-file reader: sections, items and their lookups.
#include "kalpRuntimeFeatureToggles/cfgInternal.h"

using namespace cfgdetail;

// The section's name is stored trimmed. On any allocation failure everything built so far is
// released and null returned, so callers get either a whole section or none.
cfgSection* cfgCreateSection(const char* name) {
  cfgSection* section = static_cast<cfgSection*>(allocate(sizeof(cfgSection)));
  if (section == nullptr) return nullptr;
  section->name = cfgTrimmedCopy(name);
  // The list holds pointers to items, so its element size is that of a pointer.
  section->items = cfgListCreate(sizeof(cfgItem*));  // NOLINT(bugprone-sizeof-expression)
  if (section->name == nullptr || section->items == nullptr) {
    release(section->name);
    cfgListDestroy(section->items);
    release(section);
    return nullptr;
  }
  return section;
}

// Key and value are stored trimmed, and then one pair of enclosing quotes is removed from the
// value. Because trimming comes first, `  "a b"  ` becomes `a b`, while the spaces inside the
// quotes stay.
cfgItem* cfgCreateItem(const char* key, const char* value) {
  cfgItem* item = static_cast<cfgItem*>(allocate(sizeof(cfgItem)));
  if (item == nullptr) return nullptr;
  item->key = cfgTrimmedCopy(key);
  item->value = cfgTrimmedCopy(value);
  if (item->key == nullptr || item->value == nullptr) {
    release(item->key);
    release(item->value);
    release(item);
    return nullptr;
  }
  cfgStripQuotes(item->value);
  return item;
}

void cfgDestroyItem(cfgItem* item) {
  if (item == nullptr) return;
  release(item->key);
  release(item->value);
  release(item);
}

// Items are destroyed from the last position to the first, and the list itself is freed only
// afterwards.
void cfgDestroySection(cfgSection* section) {
  if (section == nullptr) return;
  for (size_t i = cfgListCount(section->items); i > 0; --i)
    cfgDestroyItem(itemAt(section, static_cast<long>(i)));
  cfgListDestroy(section->items);
  release(section->name);
  release(section);
}

cfgDocument* cfgCreateDocument() {
  cfgDocument* document = static_cast<cfgDocument*>(allocate(sizeof(cfgDocument)));
  if (document == nullptr) return nullptr;
  // The list holds pointers to sections.
  document->sections = cfgListCreate(sizeof(cfgSection*));  // NOLINT(bugprone-sizeof-expression)
  document->lastFound = nullptr;
  if (document->sections == nullptr) {
    release(document);
    return nullptr;
  }
  return document;
}

void cfgDestroyDocument(cfgDocument* document) {
  if (document == nullptr) return;
  for (size_t i = cfgListCount(document->sections); i > 0; --i)
    cfgDestroySection(sectionAt(document, static_cast<long>(i)));
  cfgListDestroy(document->sections);
  release(document);
}

// The last section found is checked before the linear scan, which pays off when many lookups hit
// one section in a row. cfgParse resets this pointer when it destroys sections; otherwise it would
// point at a freed section.
cfgSection* cfgFindSection(cfgDocument* document, const char* name) {
  if (document == nullptr) return nullptr;
  if (document->lastFound && cfgCompareNoCase(document->lastFound->name, name) == 0)
    return document->lastFound;
  for (size_t i = 1; i <= cfgListCount(document->sections); ++i) {
    cfgSection* section = sectionAt(document, static_cast<long>(i));
    if (cfgCompareNoCase(section->name, name) == 0) {
      document->lastFound = section;
      return section;
    }
  }
  return nullptr;
}

// A null section gives null, so cfgHasItem and cfgGetString can chain this call straight onto
// cfgFindSection even when the section is missing. Keys match the way section names do: without
// case, and with surrounding white space ignored.
cfgItem* cfgFindItem(cfgSection* section, const char* key) {
  if (section == nullptr) return nullptr;
  for (size_t i = 1; i <= cfgListCount(section->items); ++i) {
    cfgItem* item = itemAt(section, static_cast<long>(i));
    if (cfgCompareNoCase(item->key, key) == 0) return item;
  }
  return nullptr;
}

int cfgHasSection(cfgDocument* document, const char* name) {
  return cfgFindSection(document, name) != nullptr;
}

int cfgHasItem(cfgDocument* document, const char* section, const char* key) {
  return cfgFindItem(cfgFindSection(document, section), key) != nullptr;
}

// The returned pointer belongs to the document. It lives until the item's value is replaced, the
// document is parsed again or the document is destroyed.
int cfgGetString(cfgDocument* document, const char* section, const char* key, const char** out) {
  *out = nullptr;
  cfgItem* item = cfgFindItem(cfgFindSection(document, section), key);
  if (item == nullptr) return 0;
  *out = item->value;
  return 1;
}

// Returns 0 for a missing or blank value and leaves out untouched. Returns 1 with out set for
// "True" or "False" in any case and with surrounding spaces; for example, " true " gives 1 and out
// = 1. Any other value gives cfgErrNotBoolean.
int cfgGetBoolean(cfgDocument* document, const char* section, const char* key, int* out) {
  const char* value = nullptr;
  if (!cfgGetString(document, section, key, &value)) return 0;
  if (!cfgIsNonBlank(value)) return 0;
  if (cfgCompareNoCase(value, "True") == 0) {
    *out = 1;
    return 1;
  }
  if (cfgCompareNoCase(value, "False") == 0) {
    *out = 0;
    return 1;
  }
  return cfgErrNotBoolean;
}
