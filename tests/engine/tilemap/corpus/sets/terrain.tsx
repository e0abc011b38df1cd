<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="terrain" tilewidth="16" tileheight="16" spacing="2" margin="1" tilecount="8" columns="4">
 <tileoffset x="0" y="4"/>
 <image source="../images/terrain.png" width="74" height="38"/>
 <tile id="0">
  <properties>
   <property name="id" type="int" value="3"/>
   <property name="kind" value="water"/>
  </properties>
 </tile>
 <tile id="2">
  <animation>
   <frame tileid="2" duration="100"/>
   <frame tileid="3" duration="250"/>
  </animation>
 </tile>
 <tile id="5" type="wall">
  <properties>
   <property name="solid" type="bool" value="true"/>
  </properties>
  <objectgroup draworder="index" id="2">
   <object id="1" x="0" y="0" width="16" height="16"/>
  </objectgroup>
 </tile>
 <wangsets>
  <wangset name="paths" type="corner" tile="-1"/>
 </wangsets>
</tileset>
