<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="icons" tilewidth="24" tileheight="20" tilecount="2" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="24" height="20" source="../images/chest.png"/>
 </tile>
 <tile id="3">
  <properties>
   <property name="note">multi
line</property>
  </properties>
  <image width="12" height="10" source="icons/key.png"/>
 </tile>
</tileset>
