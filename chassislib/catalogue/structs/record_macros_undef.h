/* Forgets the meanings of the record-list macros, so that a source can give them others before it
 * includes a list again. No include guard: included before every such pass. */
#undef TBX_RECORD
#undef TBX_PACKED_RECORD
#undef TBX_FIELD
#undef TBX_ARRAY
#undef TBX_TABLE
#undef TBX_NESTED
#undef TBX_NESTED_ARRAY
#undef TBX_UNREAD_ARRAY
#undef TBX_END
#undef TBX_OFFSET
