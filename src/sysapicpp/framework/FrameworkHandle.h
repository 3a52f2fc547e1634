// The driver's one object for talking to the system configuration framework: each framework
// operation as a member function with UTF-8 texts, bag handles for property bags, and every
// failure raised as sysapicpp::HResultException ("sysapicpp/framework/FrameworkHandle", the
// operation's line).
//
// A "described" operation hands back the text the library returned through its text output and,
// when it fails, uses that text as the exception's message; the output already holds the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sysapicpp/framework/HResultException.h"
#include "sysapicpp/propbag/PropertyBagHandle.h"
#include "sysapicpp/propbag/ZUComObject.h"
#include "sysapicpp/zusysapi.h"

namespace sysapicpp {

// The receiver of notifications registered through registerNotificationHandler.
class NotificationContext {
 public:
  virtual void notify(std::int32_t event, const std::vector<std::string>& texts) = 0;
  virtual ~NotificationContext() = default;
};

// The notification sink handed to the library.
class CmxNotificationHandler : public virtual CZUComObjectRootEx<CZUComMultiThreadModelNoCS>,
                               public ImxSysNotificationHandler {
 public:
  virtual ~CmxNotificationHandler() = default;
  IUnknown* findInterface(const IID& iid) noexcept;
  // context is a NotificationContext*. Null context: S_FALSE; null list: E_POINTER. The texts
  // are read one at a time and passed on; a raised HResultException returns its HRESULT, any
  // other exception E_FAIL.
  HRESULT Notify(void* context, std::int32_t event, ImxSysEnumStringList* texts) override;
};

// One item of importItems.
struct ImportItem {
  void* object;
  std::uint32_t value;
};

template <class Bag>
class Framework {
 public:
  virtual ~Framework() = default;

  virtual Bag createPropertyBag() = 0;
  virtual std::vector<Bag> findPropertyBags(const std::string& target) = 0;
  virtual std::vector<Bag> findPropertyBagsByFilter(const std::string& target, std::int32_t mode,
                                                    const Bag& filter) = 0;
  virtual std::vector<std::string> getNameList(const std::string& text) = 0;
  virtual Bag getPropertyBag(const std::string& text) = 0;
  // Each object carries one reference for the caller.
  virtual std::vector<IUnknown*> getObjectList(const std::string& text) = 0;
  virtual void registerNotificationHandler(const std::string& text,
                                           NotificationContext* context) = 0;
  virtual void unregisterNotificationHandler(const std::string& text) noexcept = 0;
  virtual HRESULT setTagList(IUnknown* object, const std::vector<std::uint32_t>& values,
                             bool flag) = 0;
  virtual void setTextNumber(const std::string& text, std::uint32_t value) = 0;
  virtual HRESULT forwardCall(void* a, void* b, void* c, void* d, void* e) = 0;
  virtual bool queryTextPair(const std::string& text1, const std::string& text2,
                             std::uint32_t value, std::string& out1, std::string& out2) = 0;
  virtual bool queryObjectText(IUnknown* object, bool flag, std::string& text) = 0;
  virtual void setTextTriple(const std::string& text1, const std::string& text2,
                             const std::string& text3) = 0;
  virtual std::string getObjectText(IUnknown* object, std::uint32_t value) = 0;
  virtual void setTextFlag(const std::string& text, bool flag) = 0;
  virtual std::string getTextForFlagNumber(const std::string& text, bool flag,
                                           std::uint32_t value) = 0;
  virtual void setTextsWithObject(const std::string& text1, const std::string& text2, bool flag,
                                  const std::string& text3, IUnknown* object) = 0;
  virtual void setTextsWithFlag(const std::string& text1, const std::string& text2, bool flag,
                                const std::string& text3) = 0;
  virtual void setTextPair(const std::string& text1, const std::string& text2) = 0;
  virtual std::uint32_t queryTextValue(const std::string& text, void* value,
                                       std::string& textOut) = 0;
  virtual HRESULT forwardFlagCall(bool flag, void* a, void* b, void* c, void* d) = 0;
  virtual bool queryObjectFlags(IUnknown* object, bool flag1, bool flag2, std::string& text) = 0;
  virtual Bag getPropertyBagForText(const std::string& text, IUnknown* object, bool flag,
                                    std::string& textOut) = 0;
  virtual bool queryTextNumber(const std::string& text, std::uint32_t value,
                               std::string& textOut) = 0;
  virtual std::vector<Bag> findPropertyBagsByText(const std::string& text) = 0;
  // The objects the import returned land in output (one reference each), which is emptied
  // first; a failure raises ImportException with a copy of them.
  virtual void importItems(const std::string& text, const std::vector<Bag>& bagsA,
                           const std::vector<Bag>* bagsB, std::uint32_t value,
                           const std::vector<ImportItem>& items, bool flag, bool& inOutFlag,
                           std::vector<IUnknown*>& output) = 0;
  virtual void queryTextsMixed(const std::string& text1, bool flag, std::uint32_t value1,
                               const std::string& text2, std::uint32_t value2, IUnknown* object,
                               std::string& out1, std::string& out2) = 0;
  virtual void queryTextNumberText(const std::string& text1, std::uint32_t value,
                                   const std::string& text2, std::string& textOut) = 0;
  virtual void queryTextNumberA(const std::string& text, std::uint32_t value,
                                std::string& textOut) = 0;
  virtual void queryTextNumberB(const std::string& text, std::uint32_t value,
                                std::string& textOut) = 0;
};

template <class Bag>
class FrameworkHandle final : public Framework<Bag> {
 public:
  // Takes over one reference on framework (may be null until the loader fills it).
  explicit FrameworkHandle(ImxSysFramework* framework = nullptr) noexcept : framework_(framework) {}
  FrameworkHandle(const FrameworkHandle&) = delete;
  FrameworkHandle& operator=(const FrameworkHandle&) = delete;
  // Releases the sink first, then the framework.
  ~FrameworkHandle() override;

  // Takes over one reference on framework, releasing any held before.
  void attach(ImxSysFramework* framework) noexcept;
  ImxSysFramework* framework() const noexcept { return framework_; }

  Bag createPropertyBag() override;
  std::vector<Bag> findPropertyBags(const std::string& target) override;
  std::vector<Bag> findPropertyBagsByFilter(const std::string& target, std::int32_t mode,
                                            const Bag& filter) override;
  std::vector<std::string> getNameList(const std::string& text) override;
  Bag getPropertyBag(const std::string& text) override;
  std::vector<IUnknown*> getObjectList(const std::string& text) override;
  void registerNotificationHandler(const std::string& text, NotificationContext* context) override;
  void unregisterNotificationHandler(const std::string& text) noexcept override;
  HRESULT setTagList(IUnknown* object, const std::vector<std::uint32_t>& values,
                     bool flag) override;
  void setTextNumber(const std::string& text, std::uint32_t value) override;
  HRESULT forwardCall(void* a, void* b, void* c, void* d, void* e) override;
  bool queryTextPair(const std::string& text1, const std::string& text2, std::uint32_t value,
                     std::string& out1, std::string& out2) override;
  bool queryObjectText(IUnknown* object, bool flag, std::string& text) override;
  void setTextTriple(const std::string& text1, const std::string& text2,
                     const std::string& text3) override;
  std::string getObjectText(IUnknown* object, std::uint32_t value) override;
  void setTextFlag(const std::string& text, bool flag) override;
  std::string getTextForFlagNumber(const std::string& text, bool flag,
                                   std::uint32_t value) override;
  void setTextsWithObject(const std::string& text1, const std::string& text2, bool flag,
                          const std::string& text3, IUnknown* object) override;
  void setTextsWithFlag(const std::string& text1, const std::string& text2, bool flag,
                        const std::string& text3) override;
  void setTextPair(const std::string& text1, const std::string& text2) override;
  std::uint32_t queryTextValue(const std::string& text, void* value, std::string& textOut) override;
  HRESULT forwardFlagCall(bool flag, void* a, void* b, void* c, void* d) override;
  bool queryObjectFlags(IUnknown* object, bool flag1, bool flag2, std::string& text) override;
  Bag getPropertyBagForText(const std::string& text, IUnknown* object, bool flag,
                            std::string& textOut) override;
  bool queryTextNumber(const std::string& text, std::uint32_t value, std::string& textOut) override;
  std::vector<Bag> findPropertyBagsByText(const std::string& text) override;
  void importItems(const std::string& text, const std::vector<Bag>& bagsA,
                   const std::vector<Bag>* bagsB, std::uint32_t value,
                   const std::vector<ImportItem>& items, bool flag, bool& inOutFlag,
                   std::vector<IUnknown*>& output) override;
  void queryTextsMixed(const std::string& text1, bool flag, std::uint32_t value1,
                       const std::string& text2, std::uint32_t value2, IUnknown* object,
                       std::string& out1, std::string& out2) override;
  void queryTextNumberText(const std::string& text1, std::uint32_t value, const std::string& text2,
                           std::string& textOut) override;
  void queryTextNumberA(const std::string& text, std::uint32_t value,
                        std::string& textOut) override;
  void queryTextNumberB(const std::string& text, std::uint32_t value,
                        std::string& textOut) override;

  // An enumerator of objects as a list of bag handles: items that are no property bag are
  // skipped; no enumerator gives an empty list. Releases every item.
  static std::vector<Bag> collectPropertyBags(ImxSysEnumObjects* objects);
  // A collection of the library holding the bags; null when it does not answer its interface.
  static ImxSysPropertyBagCollection* makePropertyBagCollection(const std::vector<Bag>& bags);

 private:
  ImxSysFramework* framework_;
  CZUComObject<CmxNotificationHandler>* sink_ = nullptr;
};

extern template class FrameworkHandle<BagHandle>;

}  // namespace sysapicpp
