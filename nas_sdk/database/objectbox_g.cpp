/*
 * Builds the JSON description of two entities with their properties, ids and uids. model() lists
 * them as literal tables and passes each to entity(), which forms the "id:uid" strings and takes
 * the last property id from the end of the list. The result is built on the first call, and later
 * calls return a reference to the same object.
 */
#include "nas_sdk/database/objectbox_g.h"

namespace LegacyObjectModel {
namespace {

struct Property
{
    int id;
    // Written out as decimal text: values such as 9160803469390520118 are far above 2^53, so a
    // JSON reader that keeps numbers as doubles would round them.
    quint64 uid;
    const char *name;
    int type; // 6: 64-bit integer, 9: string
};

// The list must not be empty and must end with the highest id, because its final element alone
// supplies lastPropertyId.
Json entity(const char *name, int id, quint64 uid, std::initializer_list<Property> properties)
{
    Json list = Json::array();
    for (const Property &p : properties) {
        // For example {2, 5993564045605089980, "type", 6} gives the id "2:5993564045605089980".
        // The flag depends on the property id, not on name or position: id 1 gets 1, the rest 0.
        list.push_back({{"id", std::to_string(p.id) + ":" + std::to_string(p.uid)},
                        {"name", p.name},
                        {"type", p.type},
                        {"flags", p.id == 1 ? 1 : 0}});
    }
    // For UpTaskModel this is errMsg's successor taskType, giving "16:7060746934997046872".
    const Property &last = *(properties.end() - 1);
    return {{"id", std::to_string(id) + ":" + std::to_string(uid)},
            {"lastPropertyId", std::to_string(last.id) + ":" + std::to_string(last.uid)},
            {"name", name},
            {"flags", 0},
            {"properties", list},
            {"relations", Json::array()},
            {"backlinks", Json::array()}};
}

} // namespace

const Json &model()
{
    // A local static is initialised once, even when several threads make the first call together.
    // The lastEntityId and lastIndexId entries are literals, not derived from the list: the
    // entities have ids 5 and 6 while lastEntityId starts with 9.
    static const Json value = {
        {"entities",
         {entity("TmpTaskModel", 5, 8624546992287995976ULL,
                 {{1, 4938784712701754016ULL, "id", 6},
                  {2, 5993564045605089980ULL, "type", 6},
                  {3, 9160803469390520118ULL, "status", 6},
                  {4, 6969591717441794526ULL, "src", 9},
                  {5, 3013313382920931279ULL, "curTarget", 9},
                  {6, 6408598244210046245ULL, "dst", 9},
                  {7, 7933624279576257997ULL, "uname", 9},
                  {8, 5908769585671714293ULL, "taskId", 9},
                  {9, 6693374738143956669ULL, "userId", 6},
                  {10, 2309171490526416315ULL, "msg", 9},
                  {11, 148962587958852405ULL, "optType", 6},
                  {12, 2759792468320588724ULL, "createAt", 6}}),
          entity("UpTaskModel", 6, 9005911348317825561ULL,
                 {{1, 7173112425092492352ULL, "id", 6},
                  {2, 7658574000928504799ULL, "src", 9},
                  {3, 2849113445188515760ULL, "dst", 9},
                  {4, 1453550023520959778ULL, "name", 9},
                  {5, 5621310072209592485ULL, "taskId", 9},
                  {6, 351387779525729279ULL, "uname", 9},
                  {7, 6862988001827736226ULL, "userId", 6},
                  {8, 9049843855944339856ULL, "status", 6},
                  {9, 8235416978684241461ULL, "createAt", 6},
                  {10, 5411332711166219425ULL, "updateAt", 6},
                  {11, 6348853859626580335ULL, "size", 6},
                  {12, 4328265388324791705ULL, "duplicationOp", 9},
                  {13, 7850464214916340646ULL, "total", 6},
                  {14, 6875331301061032918ULL, "processed", 6},
                  {15, 8459680591633302516ULL, "errMsg", 9},
                  {16, 7060746934997046872ULL, "taskType", 6}})}},
        {"lastEntityId", "9:1892576407489469401"},
        {"lastIndexId", "7:2368103856176934279"},
        {"lastRelationId", "0:0"},
    };
    return value;
}

} // namespace LegacyObjectModel
