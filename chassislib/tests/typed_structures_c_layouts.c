/* Compiles every public typed-structure header as C (their size and offset checks run here too)
 * and reports each record's size and field offsets as the C compiler lays them out. */
#include "catalogue/structs/typed_structures.h"

typedef void (*TbxFieldSink)(void* context, const char* field, size_t offset, size_t size);

struct TbxCRecordLayout {
    const char* name;
    size_t size;
    void (*fields)(TbxFieldSink sink, void* context);
};

#include "catalogue/structs/record_macros_undef.h"

/* First pass: one function per record that reports its fields. */
#define TBX_RECORD(Name)                                                                           \
    static void tbx_fields_##Name(TbxFieldSink sink, void* context) {                              \
        typedef Name TbxRecord;
#define TBX_PACKED_RECORD(Name) TBX_RECORD(Name)
#define TBX_ENTRY(name)                                                                            \
    sink(context, #name, offsetof(TbxRecord, name), sizeof(((TbxRecord*)0)->name));
#define TBX_FIELD(tag, name) TBX_ENTRY(name)
#define TBX_ARRAY(tag, name, n) TBX_ENTRY(name)
#define TBX_TABLE(tag, name, n, m) TBX_ENTRY(name)
#define TBX_NESTED(Type, name) TBX_ENTRY(name)
#define TBX_NESTED_ARRAY(Type, name, n) TBX_ENTRY(name)
#define TBX_UNREAD_ARRAY(tag, name, n) TBX_ENTRY(name)
#define TBX_END(Name, size) }
#define TBX_OFFSET(Name, name, offset)

#include "catalogue/structs/all_structs.def"

#include "catalogue/structs/record_macros_undef.h"

/* Second pass: the table of records. */
#define TBX_RECORD(Name) {#Name, sizeof(Name), tbx_fields_##Name},
#define TBX_PACKED_RECORD(Name) TBX_RECORD(Name)
#define TBX_FIELD(tag, name)
#define TBX_ARRAY(tag, name, n)
#define TBX_TABLE(tag, name, n, m)
#define TBX_NESTED(Type, name)
#define TBX_NESTED_ARRAY(Type, name, n)
#define TBX_UNREAD_ARRAY(tag, name, n)
#define TBX_END(Name, size)
#define TBX_OFFSET(Name, name, offset)

static const struct TbxCRecordLayout kRecords[] = {
#include "catalogue/structs/all_structs.def"
};

const struct TbxCRecordLayout* TbxCRecordLayouts(size_t* count);

const struct TbxCRecordLayout* TbxCRecordLayouts(size_t* count) {
    *count = sizeof(kRecords) / sizeof(kRecords[0]);
    return kRecords;
}
