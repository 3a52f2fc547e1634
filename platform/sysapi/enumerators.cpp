// The stand-in's enumerators (tags, objects) and its property-bag collection.
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "standin_internal.h"

namespace zusysapistandin {
namespace {

// Skip of both enumerators: past the end stops at the end and answers S_FALSE.
HRESULT skipOver(std::size_t& position, std::size_t size, std::uint32_t count) {
  // Written as count > size - position so that position + count cannot overflow; position never
  // exceeds size. With size 5 and position 3, Skip(2) reaches 5 with S_OK, and Skip(3) stops at 5
  // with S_FALSE.
  if (count > size - position) {
    position = size;
    return S_FALSE;
  }
  position += count;
  return S_OK;
}

// Shares the immutable tag list with its clones; only the position belongs to each instance.
class TagEnumerator final : public ImxSysEnumPropertyTag, Counted {
 public:
  TagEnumerator(std::shared_ptr<const std::vector<std::uint32_t>> tags, std::size_t position)
      : tags_(std::move(tags)), position_(position) {}
  STANDIN_REFCOUNT
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ImxSysEnumPropertyTag)
      return answer<ImxSysEnumPropertyTag>(this, object);
    return E_NOINTERFACE;
  }
  HRESULT Next(std::uint32_t count, std::uint32_t* tags, std::uint32_t* fetched) override {
    // fetched may be null only when exactly one item is requested.
    if (!tags || (!fetched && count != 1)) return E_POINTER;
    std::uint32_t n = 0;
    while (n < count && position_ < tags_->size()) tags[n++] = (*tags_)[position_++];
    if (fetched) *fetched = n;
    // S_FALSE whenever fewer than count items were returned, including none at the end.
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT Skip(std::uint32_t count) override { return skipOver(position_, tags_->size(), count); }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(ImxSysEnumPropertyTag** copy) override {
    if (!copy) return E_POINTER;
    *copy = new (std::nothrow) TagEnumerator(tags_, position_);
    return *copy ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::shared_ptr<const std::vector<std::uint32_t>> tags_;
  std::size_t position_;
};

// The objects sit in a shared Holder, so clones share them. Each object is released once, when the
// last enumerator sharing the Holder goes.
class ObjectEnumerator final : public ImxSysEnumObjects, Counted {
 public:
  // Takes over one reference on each object.
  explicit ObjectEnumerator(std::vector<IUnknown*> objects)
      : objects_(std::make_shared<Holder>(std::move(objects))) {}
  STANDIN_REFCOUNT
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ImxSysEnumObjects)
      return answer<ImxSysEnumObjects>(this, object);
    return E_NOINTERFACE;
  }
  HRESULT Next(std::uint32_t count, IUnknown** objects, std::uint32_t* fetched) override {
    if (!objects || (!fetched && count != 1)) return E_POINTER;
    std::uint32_t n = 0;
    while (n < count && position_ < objects_->items.size()) {
      IUnknown* item = objects_->items[position_++];
      // Each object handed out carries its own reference, which the caller must release.
      item->AddRef();
      objects[n++] = item;
    }
    if (fetched) *fetched = n;
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT Skip(std::uint32_t count) override {
    return skipOver(position_, objects_->items.size(), count);
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(ImxSysEnumObjects** copy) override {
    if (!copy) return E_POINTER;
    auto* clone = new (std::nothrow) ObjectEnumerator(objects_, position_);
    *copy = clone;
    return clone ? S_OK : E_OUTOFMEMORY;
  }

 private:
  struct Holder {
    explicit Holder(std::vector<IUnknown*> objects) : items(std::move(objects)) {}
    ~Holder() {
      for (IUnknown* item : items) item->Release();
    }
    std::vector<IUnknown*> items;
  };
  // Used only by Clone: shares the same Holder and starts at the source's position.
  ObjectEnumerator(std::shared_ptr<Holder> objects, std::size_t position)
      : objects_(std::move(objects)), position_(position) {}

  std::shared_ptr<Holder> objects_;
  std::size_t position_ = 0;
};

// Holds one reference per Add, released on destruction. Adding the same bag twice stores it twice
// with two references.
class Collection final : public ImxSysPropertyBagCollection, Counted {
 public:
  ~Collection() override {
    for (ImxSysPropertyBag* bag : bags_) bag->Release();
  }
  STANDIN_REFCOUNT
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ImxSysPropertyBagCollection)
      return answer<ImxSysPropertyBagCollection>(this, object);
    return E_NOINTERFACE;
  }
  HRESULT Add(ImxSysPropertyBag* bag) override {
    if (!bag) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    bag->AddRef();
    bags_.push_back(bag);
    return S_OK;
  }
  HRESULT GetCount(std::uint32_t* count) override {
    if (!count) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    *count = static_cast<std::uint32_t>(bags_.size());
    return S_OK;
  }
  HRESULT GetItem(std::uint32_t index, ImxSysPropertyBag** bag) override {
    if (!bag) return E_POINTER;
    *bag = nullptr;
    std::lock_guard<std::mutex> g(lock_);
    // An index past the end gives E_INVALIDARG and leaves *bag null.
    if (index >= bags_.size()) return E_INVALIDARG;
    bags_[index]->AddRef();
    *bag = bags_[index];
    return S_OK;
  }

 private:
  std::mutex lock_;
  std::vector<ImxSysPropertyBag*> bags_;
};

}  // namespace

// Starts at the first tag; null when allocation fails.
ImxSysEnumPropertyTag* newTagEnumerator(std::shared_ptr<const std::vector<std::uint32_t>> tags) {
  return new (std::nothrow) TagEnumerator(std::move(tags), 0);
}

ImxSysEnumObjects* newObjectEnumerator(std::vector<IUnknown*> objects) {
  return new (std::nothrow) ObjectEnumerator(std::move(objects));
}

ImxSysPropertyBagCollection* newCollection() { return new (std::nothrow) Collection; }

}  // namespace zusysapistandin
