// Writes the "attributes" member: the session's values that the user set, copied into the
// container first, one element {id, name, channel, value} each.
#pragma once

#include <boost/noncopyable.hpp>

#include "impexp/importexport/ExportableAttributeInformation.h"
#include "impexp/importexport/WriterHelper.h"

namespace impexp {

class AttributeJSONRenderer : public ExportableConfigurationEntityRendererInterface,
                              private boost::noncopyable {
 public:
  AttributeJSONRenderer(ExportableAttributeCopierInterface& copier,
                        AttributeFacadeFactoryInterface& facadeFactory,
                        JSONAttributeContainerInterface& container)
      : copier(copier), facadeFactory(facadeFactory), container(container) {}
  void render(WriterHelper& writer) override;

 private:
  // A value without a JSON number or type form (NaN, an infinity, a type code without a form) is
  // refused with 0xBFFA0010, naming the attribute and channel, so that no element lacks "value".
  void writeValue(WriterHelper& writer, const AttributeKey& key);

  ExportableAttributeCopierInterface& copier;
  AttributeFacadeFactoryInterface& facadeFactory;
  JSONAttributeContainerInterface& container;
};

}  // namespace impexp
