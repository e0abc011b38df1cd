/*
 * Pins what the rest of the code relies on in the generated protobuf classes: type names, opcode
 * numbers, required fields and field numbers. The wire bytes are written by hand, so a changed
 * definition fails here even if both ends were rebuilt from it. A tag byte is the field number
 * times 8 plus the wire type.
 */
#include <gtest/gtest.h>

#include <string>

#include "auth.pb.h"
#include "client.pb.h"
#include "client_cmd_id.pb.h"
#include "geometry.pb.h"

namespace {

using namespace pb::client;

TEST(ProtoDefinitionsTest, TypeNamesAsTheRuntimeReportsThem) {
    // The login messages belong to no package, so their names have no prefix, unlike those in
    // pb.client.
    EXPECT_EQ(c_login_req_msg().GetTypeName(), "c_login_req_msg");
    EXPECT_EQ(c_login_req_msg::info().GetTypeName(), "c_login_req_msg.info");
    EXPECT_EQ(c_login_ack_msg::addr().GetTypeName(), "c_login_ack_msg.addr");
    EXPECT_EQ(lua_message_msg().GetTypeName(), "pb.client.lua_message_msg");
    EXPECT_EQ(show_item_msg::buff_properties().GetTypeName(), "pb.client.show_item_msg.buff_properties");
    EXPECT_EQ(pb::point().GetTypeName(), "pb.point");
}

TEST(ProtoDefinitionsTest, OpcodeEnumerationHasDescriptors) {
    const google::protobuf::EnumDescriptor* opcodes = pb::client::cmd_id::cmd_id_descriptor();
    EXPECT_EQ(opcodes->full_name(), "pb.client.cmd_id.cmd_id");
    EXPECT_EQ(opcodes->value_count(), 33);
    EXPECT_EQ(opcodes->FindValueByName("MSG_TYPE_LUA_MESSAGE_TO_CLIENT")->number(), 52);
    EXPECT_EQ(opcodes->FindValueByNumber(2003)->name(), "MSG_TYPE_LUA_MESSAGE_TO_SOCIAL_SERVER");
    // 10000 must stay free because ClientMgr uses it for its own connected event.
    for (int invalid : {0, 9, 10, 17, 50, 53, 1999, 2015, 10000})
        EXPECT_FALSE(pb::client::cmd_id::cmd_id_IsValid(invalid)) << invalid;
}

TEST(ProtoDefinitionsTest, RequiredFieldsAndUnknownEnumValuesFailParsing) {
    // lua_message_msg: id 5, data "x", no compressed.
    EXPECT_FALSE(lua_message_msg().ParseFromString(std::string("\x08\x05\x12\x01x", 5)));
    // 08 05 is id 5, 12 01 78 the data "x", and 18 00 the flag. A required field has to be
    // present, but its value may be zero.
    EXPECT_TRUE(lua_message_msg().ParseFromString(std::string("\x08\x05\x12\x01x\x18\x00", 7)));
    // role_list_notify_msg without max_role_number (field 3).
    EXPECT_FALSE(role_list_notify_msg().ParseFromString(std::string()));
    // 18 03 sets field 3 to 3; the list of roles itself may be empty.
    EXPECT_TRUE(role_list_notify_msg().ParseFromString(std::string("\x18\x03", 2)));
    // kick_notify_msg: reason 4 is no value of the enumeration, so the required field is missing.
    EXPECT_FALSE(kick_notify_msg().ParseFromString(std::string("\x08\x04", 2)));
    EXPECT_TRUE(kick_notify_msg().ParseFromString(std::string("\x08\x06", 2)));
    // Unknown fields are skipped.
    EXPECT_TRUE(kick_notify_msg().ParseFromString(std::string("\x08\x01\xF8\x01\x07", 5)));
}

TEST(ProtoDefinitionsTest, FieldElevenCarriesRoleData) {
    role_info role;
    role.set_id(1);
    role.set_name("n");
    role.set_type(1);
    role.set_sex(1);
    role.set_career(1);
    role.set_level(1);
    role.set_data("d");
    const std::string bytes = role.SerializeAsString();
    // 0x5A is 11 * 8 + 2. The literal is split because "d" is a hex digit and would otherwise
    // become part of the \x01 escape.
    EXPECT_NE(bytes.find(std::string("\x5A\x01"
                                     "d",
                                     3)),
              std::string::npos);  // tag 11, length-delimited

    // The request carries its role data under the same number, 11, as role_info does.
    create_role_request_msg request;
    request.set_role_name("n");
    request.set_role_type(1);
    request.set_role_career(1);
    request.set_role_sex(1);
    request.set_role_data("d");
    EXPECT_NE(request.SerializeAsString().find(std::string("\x5A\x01"
                                                           "d",
                                                           3)),
              std::string::npos);
}

}  // namespace
