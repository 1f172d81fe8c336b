/* Layout macros of the typed structures.
 *
 * Every typed structure is written once, in a family's ".def" list, with the macros below. This
 * header turns such a list into plain C records (the library's public types, usable from C and
 * C++) with compile-time checks of every size and of the offsets the family fixes. The defaults
 * reader includes the same lists again with other meanings of the macros to build its field
 * tables, so the record and its reader can never drift apart.
 *
 * List grammar:
 *   TBX_RECORD(Name) / TBX_PACKED_RECORD(Name)   opens a record (natural or byte-packed layout)
 *   TBX_FIELD(tag, name)                         one value of the type the tag names
 *   TBX_ARRAY(tag, name, n)                      n values
 *   TBX_TABLE(tag, name, n, m)                   n rows of m values, read as n single bytes
 *   TBX_NESTED(Type, name)                       a nested record, read as one single byte
 *   TBX_NESTED_ARRAY(Type, name, n)              n nested records, read as n single bytes
 *   TBX_UNREAD_ARRAY(tag, name, n)               n values that the defaults reader never reads
 *   TBX_END(Name, size)                          closes the record and asserts its size
 *   TBX_OFFSET(Name, name, offset)               asserts the offset of a field
 *
 * Tags: UC unsigned char, C char, US unsigned short, S short, UI unsigned int, I int,
 * UL unsigned long, L long, F float, U64 the 64-bit counter (two 32-bit halves, high first; the
 * defaults reader sets its first byte only). All 32-bit types are exactly 32 bits wide.
 */
#ifndef TBX_CATALOGUE_STRUCTS_RECORD_MACROS_H
#define TBX_CATALOGUE_STRUCTS_RECORD_MACROS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include "base/u64_arith.h"
#define TBX_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
/* The 64-bit counter shared by the whole library: high word first, then low word. */
typedef struct U64 {
    uint32_t high;
    uint32_t low;
} U64;
#define TBX_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#define TBX_CTYPE_UC uint8_t
#define TBX_CTYPE_C char
#define TBX_CTYPE_US uint16_t
#define TBX_CTYPE_S int16_t
#define TBX_CTYPE_UI uint32_t
#define TBX_CTYPE_I int32_t
#define TBX_CTYPE_UL uint32_t
#define TBX_CTYPE_L int32_t
#define TBX_CTYPE_F float
#define TBX_CTYPE_U64 U64

#define TBX_RECORD(Name) typedef struct Name {
#define TBX_PACKED_RECORD(Name) typedef struct __attribute__((packed)) Name {
#define TBX_FIELD(tag, name) TBX_CTYPE_##tag name;
#define TBX_ARRAY(tag, name, n) TBX_CTYPE_##tag name[n];
#define TBX_TABLE(tag, name, n, m) TBX_CTYPE_##tag name[n][m];
#define TBX_NESTED(Type, name) Type name;
#define TBX_NESTED_ARRAY(Type, name, n) Type name[n];
#define TBX_UNREAD_ARRAY(tag, name, n) TBX_CTYPE_##tag name[n];
#define TBX_END(Name, size)                                                                        \
    }                                                                                              \
    Name;                                                                                          \
    TBX_STATIC_ASSERT(sizeof(Name) == (size), "size of " #Name);
#define TBX_OFFSET(Name, name, offset)                                                             \
    TBX_STATIC_ASSERT(offsetof(Name, name) == (offset), "offset of " #Name "." #name);

#endif
