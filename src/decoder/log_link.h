// Log and trace as one: the annotation a listing line of the log stands for ("SAMPLE CLASS
// ..."), and the line that stands for an annotation.
#pragma once

#include "annotation_store.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The annotation starting at the line's SAMPLE whose class is its CLASS; the first of them when
// several do. Nothing for a line of any other shape (a header, a dump, a typed line).
std::optional<std::uint32_t> annotationOfLine(const AnnotationStore& store, std::string_view line);

// The first of lines that stands for the annotation.
std::optional<std::size_t> lineOfAnnotation(const AnnotationStore& store,
                                            const std::vector<std::string_view>& lines,
                                            std::uint32_t annotation);
