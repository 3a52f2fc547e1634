// Terminal names that carry their instrument: '/DuvidB/PFI0' gives DuvidB with "", in the
// caller's item order; an instrument no child has gives nothing. "" or a special terminal value
// gives nothing. An item that is not '/' instrument '/' terminal throws
// cxp::errors::kErrorNoInstrumentSpecifiedInTerminalName (0xBFFA8BF6) with kUsageTypeString.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

template <class ChildIter, class SpecialIter>
class TerminalDispatchTargetSelector : public DispatchTargetSelectorInterface<ChildIter> {
 public:
  // [first, last): the special terminal values, compared ignoring case with the whole string.
  TerminalDispatchTargetSelector(SpecialIter specialFirst, SpecialIter specialLast)
      : specialFirst_(specialFirst), specialLast_(specialLast) {}
  std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                     const std::string& channels) override;

 private:
  SpecialIter specialFirst_;
  SpecialIter specialLast_;
};

extern template class TerminalDispatchTargetSelector<ChildIterator, const char* const*>;

}  // namespace cxp
