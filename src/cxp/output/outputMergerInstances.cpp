// The mergers the session uses, compiled once with the library: the six equal-output instances
// and the ordered-array instance, over the session's targets and per-child values.
#include <vector>

#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/dispatch/ParamKinds.h"
#include "cxp/output/EnsureEqualOutputMerger.h"
#include "cxp/output/PinOrChannelListOrderedArrayMerger.h"
#include "vexa.h"

namespace cxp {

using Targets = std::vector<DispatchTarget>::const_iterator;
// Each merger walks a Targets range alongside a const iterator over a vector of its own parameter
// type.
template <class Param>
using Values = typename std::vector<Param>::const_iterator;

// These are explicit instantiation definitions, so every member of each class is generated in this
// translation unit; the six equal-output mergers share the error code kErrorChildOutputsDiffer.
template class EnsureEqualOutputMerger<Targets, OutputScalarParam<int>,
                                       Values<OutputScalarParam<int>>, kErrorChildOutputsDiffer>;
// The parameter type appears twice, as Param and inside Values, and it is the same in each
// instance.
template class EnsureEqualOutputMerger<Targets, OutputScalarParam<unsigned short>,
                                       Values<OutputScalarParam<unsigned short>>,
                                       kErrorChildOutputsDiffer>;
template class EnsureEqualOutputMerger<Targets, OutputScalarParam<long>,
                                       Values<OutputScalarParam<long>>, kErrorChildOutputsDiffer>;
template class EnsureEqualOutputMerger<Targets, OutputScalarParam<double>,
                                       Values<OutputScalarParam<double>>, kErrorChildOutputsDiffer>;
// This is the only instance whose values are plain int rather than an output parameter type.
template class EnsureEqualOutputMerger<Targets, int, Values<int>, kErrorChildOutputsDiffer>;
template class EnsureEqualOutputMerger<Targets, OutputArrayParam<int, char>,
                                       Values<OutputArrayParam<int, char>>,
                                       kErrorChildOutputsDiffer>;
// This merger template takes no error code argument, unlike the equal-output ones.
template class PinOrChannelListOrderedArrayMerger<
    Targets, OutputArrayWithActualParam<int, vexa_coefficientInfo, int>,
    Values<OutputArrayWithActualParam<int, vexa_coefficientInfo, int>>>;

}  // namespace cxp
