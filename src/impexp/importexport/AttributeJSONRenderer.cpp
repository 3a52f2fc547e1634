/*
 * Renders the "attributes" JSON array. render first has the copier copy the user-set session
 * values into the container. It then walks the container by position, writing one object per
 * entry, and writeValue picks the writer call from the entry's type code.
 */
#include "impexp/importexport/AttributeJSONRenderer.h"

#include <cmath>
#include <string>

#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kNoValueForm = {"impexp/importexport/AttributeJSONRenderer", 60,
                                            VEXA_COMPONENT, "ivierrors::ERR_INVALID_VALUE"};

// Both refusals in writeValue end here, carrying the attribute id and channel.
[[noreturn]] void raiseNoValueForm(const AttributeKey& key) {
  raise(kErrInvalidValue, kNoValueForm, [&key](zuerr::OrderedDataWriter& writer) {
    writer.addUsage(kUsageAttributeId, key.id).addUsage(kUsageChannelName, key.channel.c_str());
  });
}

}  // namespace

void AttributeJSONRenderer::render(WriterHelper& writer) {
  copier.exportAttributes(facadeFactory, container);
  // Read after the copy, so the count includes the entries exportAttributes just added.
  const std::uint64_t count = container.size();
  // The library's own container lends its names: one buffer holds each in turn.
  const auto* own = dynamic_cast<const JSONAttributeContainer*>(&container);
  std::string name;
  writer.writeKey("attributes");
  writer.startArray();
  for (std::uint64_t i = 0; i < count; ++i) {
    // Entries are taken by position, so the array keeps the container's own order.
    const AttributeKey key = container.getKey(i);
    writer.startObject();
    writer.writeUInt32("id", key.id);
    if (own != nullptr)
      name.assign(own->nameOf(key));
    else
      name = container.getName(key);
    writer.writeString("name", name);
    writer.writeString("channel", key.channel);
    writeValue(writer, key);
    writer.endObject();
  }
  writer.endArray();
}

void AttributeJSONRenderer::writeValue(WriterHelper& writer, const AttributeKey& key) {
  switch (container.getType(key)) {
    case kViInt32: {
      int value = 0;
      container.getViInt32(key, value);
      writer.writeInt32("value", value);
      return;
    }
    case kViInt64: {
      long value = 0;
      container.getViInt64(key, value);
      // long is the type ValueTypes pairs with kViInt64; it is widened to a fixed 64-bit type for
      // writeInt64.
      const std::int64_t wide = value;
      writer.writeInt64("value", wide);
      return;
    }
    case kViReal64: {
      double value = 0;
      container.getViReal64(key, value);
      if (!std::isfinite(value)) raiseNoValueForm(key);
      writer.writeDouble("value", value);
      return;
    }
    case kViString: {
      std::string value;
      container.getViString(key, value);
      writer.writeString("value", value);
      return;
    }
    case kViSession: {
      unsigned int value = 0;
      container.getViSession(key, value);
      const std::uint32_t wide = value;
      writer.writeUInt32("value", wide);
      return;
    }
    case kViBoolean: {
      unsigned short value = 0;
      container.getViBoolean(key, value);
      const std::uint16_t wide = value;
      writer.writeBoolean("value", wide);
      return;
    }
    // kViAddr ends up here: ValueTypes pairs it with void*, which has no JSON value form.
    default: raiseNoValueForm(key);
  }
}

}  // namespace impexp
