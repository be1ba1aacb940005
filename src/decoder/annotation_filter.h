// Choosing annotations: which a decode keeps, written as sigrok-cli's -A writes it, and which
// of the kept ones a search, the table's filter or an export takes by their text or class.
#pragma once

#include "annotation_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "last", "all", or "DECODER[=CLASS[:CLASS]...][,DECODER...]"; none with the reason in error
// for an empty text, an empty decoder or class name. Whether the names exist is the store's
// `select` to say.
std::optional<AnnotationSelection> parseAnnotationSelection(std::string_view text,
                                                            std::string& error);

// Whether the annotation's longest text or its class id contains `needle`, in any case; an
// empty needle matches every annotation.
bool annotationMatches(const AnnotationStore& store, const Annotation& annotation,
                       std::string_view needle);

// The indices in store.annotations() of those that match, in sample order.
std::vector<std::uint32_t> matchingAnnotations(const AnnotationStore& store,
                                               std::string_view needle);
