// Decoded annotations as files: CSV with the header "start,end,decoder,class,text" (RFC 4180
// quoting) and JSON, an array of objects with the same fields and "start_s" and "end_s" in
// seconds. start and end are sample numbers of the capture, decoder the decoder's id, class the
// class id and text the annotation's longest text.
#pragma once

#include "annotation_store.h"

#include <cstdint>
#include <span>
#include <string>

// Export Decoded's file types, CSV first; a name typed without extension gets the chosen one.
inline constexpr const char* kExportDecodedFilter = "CSV Files|*.csv|JSON Files|*.json||";
bool exportsJson(int filterIndex);
std::string decodedFileName(std::string path, int filterIndex);

// The annotations at the given indices of store.annotations(), in that order.
std::string decodedCsv(const AnnotationStore& store, std::span<const std::uint32_t> indices);
std::string decodedJson(const AnnotationStore& store, std::span<const std::uint32_t> indices,
                        std::uint64_t clockHz);
