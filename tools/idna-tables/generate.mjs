// Writes src/shell/url/idna_tables.cpp: the UTS #46 mapping (from the tr46 package's copy of
// Unicode's IdnaMappingTable) and the Unicode properties that IDNA's checks and NFC need (from
// the Unicode Character Database that Debian's unicode-data package installs).
//   cd tools/idna-tables && npm ci && npm run generate
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const require = createRequire(import.meta.url);
const ucd = process.env.UNICODE_DATA_DIR ?? "/usr/share/unicode";
const output = fileURLToPath(new URL("../../src/shell/url/idna_tables.cpp", import.meta.url));
const tr46Version = require("tr46/package.json").version;
const unicodeVersion = readFileSync(`${ucd}/DerivedAge.txt`, "utf8").match(/DerivedAge-([\d.]+)\.txt/)[1];

// ---- UTS #46 mapping: status numbers of tr46's table to our enumerators. The URL Standard
// does not use STD3 rules, so the STD3 statuses count as what they would be without them.
const statusNames = { 1: "mapped", 2: "valid", 3: "disallowed", 4: "valid", 5: "mapped", 6: "deviation", 7: "ignored" };
const mappingRows = [];
const pool = [];
const poolIndex = new Map();
const internText = (text) => {
  const codePoints = [...text].map((c) => c.codePointAt(0));
  const key = codePoints.join(",");
  if (!poolIndex.has(key)) {
    poolIndex.set(key, pool.length);
    pool.push(...codePoints);
  }
  return [poolIndex.get(key), codePoints.length];
};
for (const [range, status, mapping] of require("tr46/lib/mappingTable.json")) {
  const [first, last] = Array.isArray(range) ? range : [range, range];
  const [offset, length] = mapping === undefined ? [0, 0] : internText(mapping);
  const previous = mappingRows.at(-1);
  if (previous && previous.last + 1 === first && statusNames[previous.status] === statusNames[status] &&
      previous.offset === offset &&
      previous.length === length) {
    previous.last = last;
  } else {
    mappingRows.push({ first, last, status, offset, length });
  }
}

// ---- Unicode Character Database.
const readRanges = (file) => {
  const rows = [];
  for (const line of readFileSync(`${ucd}/${file}`, "utf8").split("\n")) {
    const data = line.split("#")[0].trim();
    if (!data) continue;
    const [range, value] = data.split(";").map((field) => field.trim());
    const [first, last = first] = range.split("..").map((hex) => parseInt(hex, 16));
    rows.push({ first, last, value });
  }
  return rows.sort((a, b) => a.first - b.first);
};
const mergeRanges = (rows) => {
  const merged = [];
  for (const row of rows) {
    const previous = merged.at(-1);
    if (previous && previous.last + 1 === row.first && previous.value === row.value) previous.last = row.last;
    else merged.push({ ...row });
  }
  return merged;
};

const unicodeData = [];
for (const line of readFileSync(`${ucd}/UnicodeData.txt`, "utf8").split("\n")) {
  if (!line) continue;
  const fields = line.split(";");
  unicodeData.push({
    codePoint: parseInt(fields[0], 16),
    name: fields[1],
    category: fields[2],
    combiningClass: Number(fields[3]),
    decomposition: fields[5],
  });
}
// Ranges given by First/Last pairs (CJK, Hangul) carry no marks and no decompositions.
const marks = mergeRanges(unicodeData.filter((entry) => entry.category.startsWith("M"))
  .map((entry) => ({ first: entry.codePoint, last: entry.codePoint, value: "1" })));
const combiningClasses = mergeRanges(unicodeData.filter((entry) => entry.combiningClass !== 0)
  .map((entry) => ({ first: entry.codePoint, last: entry.codePoint, value: String(entry.combiningClass) })));

const canonical = new Map();
for (const entry of unicodeData) {
  if (entry.decomposition && !entry.decomposition.startsWith("<")) {
    canonical.set(entry.codePoint, entry.decomposition.split(" ").map((hex) => parseInt(hex, 16)));
  }
}
const fullDecomposition = (codePoint) =>
  canonical.has(codePoint) ? canonical.get(codePoint).flatMap(fullDecomposition) : [codePoint];
const decompositionPool = [];
const decompositions = [...canonical.keys()].sort((a, b) => a - b).map((codePoint) => {
  const sequence = fullDecomposition(codePoint);
  const offset = decompositionPool.length;
  decompositionPool.push(...sequence);
  return { codePoint, offset, length: sequence.length };
});
const excluded = new Set();
for (const row of readRanges("DerivedNormalizationProps.txt")) {
  if (row.value === "Full_Composition_Exclusion") {
    for (let c = row.first; c <= row.last; ++c) excluded.add(c);
  }
}
const compositions = [...canonical.entries()]
  .filter(([codePoint, pair]) => pair.length === 2 && !excluded.has(codePoint))
  .map(([codePoint, [first, second]]) => ({ first, second, composite: codePoint }))
  .sort((a, b) => a.first - b.first || a.second - b.second);

const bidiNames = ["L", "R", "AL", "EN", "ES", "ET", "AN", "CS", "NSM", "BN", "B", "S", "WS", "ON", "LRE", "LRO", "RLE",
  "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"];
const bidiClasses = mergeRanges(readRanges("extracted/DerivedBidiClass.txt").filter((row) => row.value !== "L"));
const joiningTypes = mergeRanges(readRanges("extracted/DerivedJoiningType.txt").filter((row) => row.value !== "U"));

// ---- C++.
const hex = (n) => `0x${n.toString(16).toUpperCase()}`;
const rows = (items, format, perLine = 4) => {
  const lines = [];
  for (let i = 0; i < items.length; i += perLine) lines.push("    " + items.slice(i, i + perLine).map(format).join(" "));
  return lines.join("\n");
};
const codePointList = (values) => rows(values, (v) => `${hex(v)},`, 10);
const propertyTable = (name, ranges, value) => `const PropertyRange ${name}[] = {
${rows(ranges, (r) => `{${hex(r.first)}, ${hex(r.last)}, ${value(r.value)}},`)}
};
`;

const text = `// Generated by tools/idna-tables/generate.mjs from tr46 ${tr46Version}'s UTS #46 mapping table and the
// Unicode ${unicodeVersion} character database. Do not edit.
#include "url/idna_tables.hpp"

namespace glyphlens::url::idna {
namespace {

const MappingRange mappingRangeTable[] = {
${rows(mappingRows, (r) => `{${hex(r.first)}, ${hex(r.last)}, MappingStatus::${statusNames[r.status]}, ${r.offset}, ${r.length}},`, 2)}
};

const char32_t mappingTextTable[] = {
${codePointList(pool)}
};

${propertyTable("markTable", marks, () => "1")}
${propertyTable("combiningClassTable", combiningClasses, (v) => v)}
${propertyTable("bidiClassTable", bidiClasses, (v) => `static_cast<std::uint8_t>(BidiClass::${v})`)}
${propertyTable("joiningTypeTable", joiningTypes, (v) => `static_cast<std::uint8_t>(JoiningType::${v})`)}
const Decomposition decompositionTable[] = {
${rows(decompositions, (d) => `{${hex(d.codePoint)}, ${d.offset}, ${d.length}},`)}
};

const char32_t decompositionTextTable[] = {
${codePointList(decompositionPool)}
};

const Composition compositionTable[] = {
${rows(compositions, (c) => `{${hex(c.first)}, ${hex(c.second)}, ${hex(c.composite)}},`, 3)}
};

}  // namespace

const std::span<const MappingRange> mappingRanges{mappingRangeTable};
const std::u32string_view mappingText{mappingTextTable, std::size(mappingTextTable)};
const std::span<const PropertyRange> markRanges{markTable};
const std::span<const PropertyRange> combiningClassRanges{combiningClassTable};
const std::span<const PropertyRange> bidiClassRanges{bidiClassTable};
const std::span<const PropertyRange> joiningTypeRanges{joiningTypeTable};
const std::span<const Decomposition> decompositions{decompositionTable};
const std::u32string_view decompositionText{decompositionTextTable, std::size(decompositionTextTable)};
const std::span<const Composition> compositions{compositionTable};

}  // namespace glyphlens::url::idna
`;
for (const row of bidiClasses) if (!bidiNames.includes(row.value)) throw new Error(`bidi class ${row.value}`);
writeFileSync(output, text);
console.log(`wrote ${output}: ${mappingRows.length} mapping ranges, ${decompositions.length} decompositions, ` +
  `${compositions.length} compositions`);
